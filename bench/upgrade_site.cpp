#include "bench/upgrade_site.h"

#include "bench/child_program.h"
#include "bench/keep_on_other_cores.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "panel_app/modules/transmission/udp_search_client.h"
#include "panel_app/platform/settings.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/views/components/dialog/transfer_management_dialog_logic.h"
#include "panel_app/views/components/dialog/ui_transfer_dialog_content.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QLabel>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <fstream>
#include <malloc.h>
#include <string>

namespace panel::bench {

namespace {

using namespace std::chrono_literals;

long siteRssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number starts after the six characters of the key; stol skips the blanks and stops
        // at the unit, so "VmRSS:  5120 kB" gives 5120.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    // Zero also stands for a status that could not be read.
    return 0;
}

quint16 siteFreePort()
{
    // The system picks a free UDP port, and TCP then tries the same number, so the result suits
    // either protocol.
    QUdpSocket udp;
    udp.bind(QHostAddress::LocalHost, 0);
    QTcpServer tcp;
    tcp.listen(QHostAddress::LocalHost, udp.localPort());
    // The retry runs while this call's UDP socket still holds the refused number, so the next pick
    // differs. Both sockets close on return, which leaves the port for the caller to bind.
    return tcp.isListening() ? udp.localPort() : siteFreePort();
}

// The ports, folders and clients of one site's run, put back at its end.
class SiteRun {
public:
    SiteRun()
        : panelPort(siteFreePort())
        , designerPort(siteFreePort())
        , transferPort(siteFreePort())
    {
        qputenv("VELMORA_PANEL_UDP_PORT", QByteArray::number(panelPort));
        qputenv("VELMORA_DESIGNER_UDP_PORT", QByteArray::number(designerPort));
        qputenv("VELMORA_TRANSFER_PORT", QByteArray::number(transferPort));
        qputenv("VELMORA_BROADCAST", "127.0.0.1");
        qputenv("VELMORA_DATA_DIR", m_folder.filePath(QStringLiteral("data")).toUtf8());
        // The order matters: the variables are in place before the settings reload, and the
        // clients are reset only after that.
        panel::Settings::reload();
        panel::UdpSearchClient::resetInstance();
        panel::TcpUpLoadClient::resetInstance();
        panel::LogFactory::init(m_folder.filePath(QStringLiteral("data")));
    }
    ~SiteRun()
    {
        panel::StateContainer::instance().reset();
        panel::UdpSearchClient::resetInstance();
        panel::TcpUpLoadClient::resetInstance();
        // Waited for here because m_folder, which holds the log's data folder, is removed once
        // this body has ended.
        QCoro::waitFor(panel::LogFactory::destroy());
        for (const char* name :
            {"VELMORA_PANEL_UDP_PORT", "VELMORA_DESIGNER_UDP_PORT", "VELMORA_TRANSFER_PORT", "VELMORA_BROADCAST", "VELMORA_DATA_DIR"})
            qunsetenv(name);
        panel::Settings::reload();
    }
    // A copy's destructor would unset the variables and reset the clients while the first run
    // still needs them.
    SiteRun(const SiteRun&) = delete;
    SiteRun& operator=(const SiteRun&) = delete;

    QStringList standInArguments(int panels) const
    {
        return {QString::number(panels), QString::number(panelPort), QString::number(designerPort), QString::number(transferPort)};
    }

    const quint16 panelPort;
    const quint16 designerPort;
    const quint16 transferPort;

private:
    QTemporaryDir m_folder;
};

} // namespace

std::optional<ListFigures> listSite(int panels)
{
    const SiteRun run;
    // The environment is read after the run has set its variables, so the child inherits them as
    // well.
    panel::bench::ChildProgram standIns(QStringLiteral(PANEL_BENCH_STAND_INS), run.standInArguments(panels),
        QProcessEnvironment::systemEnvironment());
    if (!standIns.waitForOutput(QStringLiteral("ready"), 10s))
        return std::nullopt;
    const std::unique_ptr<panel::UiTransferDialogContent> content(new panel::UiTransferDialogContent);
    content->resize(1080, 600);
    content->show();
    const panel::TransferManagementDialogLogic* logic = content->logic();
    // The rows lie directly on the list's widget: counting them costs nothing.
    const auto* list = content->findChild<QScrollArea*>(QStringLiteral("transfer-list"));
    if (!list || !list->widget())
        return std::nullopt;
    const QWidget* rows = list->widget();
    // Rows count from 0: with 1,024 panels the last label is "transfer-cell-1023-IP Address".
    const QString lastKey = QStringLiteral("transfer-cell-%1-IP Address").arg(panels - 1);
    const QLabel* last = nullptr;
    // Runs again and again while the loop turns, so the cheap child count comes before the
    // recursive search, and the label found is kept. The last row counts as shown only when its
    // text matches its record's address.
    const auto shown = [&] {
        if (!last && rows->children().size() >= panels)
            last = rows->findChild<QLabel*>(lastKey);
        return last && logic->recordAt(panels - 1) && last->text() == logic->recordAt(panels - 1)->ip;
    };

    double longest = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    std::optional<qint64> lastBeat;
    std::optional<qint64> allListed;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        // The stalls count from the first answer on.
        if (lastBeat && logic->rowCount() > 0)
            longest = std::max(longest, (now - *lastBeat) / 1e6);
        // Also kept before the first row appears, so the first gap counted begins at the beat
        // before it.
        lastBeat = now;
    });
    beat.start(1);
    const bool done = panel::bench::runEventsUntil(
        [&] {
            // Fixed at the first full list and never moved; the rows are looked at only from then
            // on, so the end cannot come before it.
            if (!allListed && panel::UdpSearchClient::getInstance().deviceList().size() == panels)
                allListed = clock.nsecsElapsed();
            return allListed && shown();
        },
        120s);
    const qint64 end = clock.nsecsElapsed();
    beat.stop();
    if (!done)
        return std::nullopt;
    // Nanoseconds to milliseconds: all listed at 300 ms and shown at 1,100 ms gives 800.
    return ListFigures{(end - *allListed) / 1e6, longest};
}

std::optional<SiteFigures> upgradeSite(int panels, const QString& pack, SiteOptions options)
{
    const SiteRun run;
    std::optional<SiteFigures> figures;
    {
        panel::bench::ChildProgram standIns(QStringLiteral(PANEL_BENCH_STAND_INS), run.standInArguments(panels),
            QProcessEnvironment::systemEnvironment());
        auto* content = new panel::UiTransferDialogContent;
        content->resize(1080, 600);
        content->show();
        panel::TransferManagementDialogLogic* logic = content->logic();
        const bool ready = standIns.waitForOutput(QStringLiteral("ready"), 10s).has_value();
        // Each step runs only if the one before succeeded, so a child that never got ready does
        // not cost the 20 s wait.
        const bool listed = ready && keepOnOtherCores(standIns.pid())
            && panel::bench::
                runEventsUntil([&] { return panel::UdpSearchClient::getInstance().deviceList().size() == panels && logic->rowCount() == panels; },
                    20s);
        if (listed) {
            // The rows are drawn a few at a time: they are all there before the press.
            panel::bench::runEventsUntil([] { return false; }, 1000ms);
            for (int i = 0; i < panels; ++i)
                logic->changeCheck(i, true);
            logic->state().filePathController.setText(pack);
            panel::bench::runEventsUntil([] { return false; }, 200ms);

            // Gives free heap pages back to the system before the baseline is read; otherwise the
            // upgrade could reuse resident pages and its growth would not show.
            malloc_trim(0);
            const long before = siteRssKb();
            long peak = before;
            double longest = 0;
            QElapsedTimer clock;
            QTimer beat;
            beat.setTimerType(Qt::PreciseTimer);
            // Zero is the clock's start, so the first gap reaches from there to the first beat and
            // takes in the work onUpgrade does before it returns.
            qint64 last = 0;
            bool ended = false;
            // Every beat does the same work, during the upgrade and after it.
            QObject::connect(&beat, &QTimer::timeout, [&] {
                const qint64 now = clock.nsecsElapsed();
                longest = std::max(longest, (now - last) / 1e6);
                last = now;
                const long rss = siteRssKb();
                // The peak freezes once the transfers have ended, though the memory is still read
                // at each beat.
                if (!ended)
                    peak = std::max(peak, rss);
            });
            clock.start();
            beat.start(1);
            logic->onUpgrade();
            ended = panel::bench::runEventsUntil(
                [&] {
                    // A failed transfer counts as ended too, so figures can come from a run with
                    // errors.
                    for (const panel::UdpSearchClient::Record& record : panel::UdpSearchClient::getInstance().deviceList()) {
                        if (record->progress != QStringLiteral("success") && record->progress != QStringLiteral("error"))
                            return false;
                    }
                    return true;
                },
                120s);
            const double upgradeMs = clock.nsecsElapsed() / 1e6;
            // With a watch of 900 ms and an upgrade of 40 ms, the loop turns for about 860 ms
            // more; upgradeMs is already taken and stays 40.
            if (ended)
                panel::bench::runEventsUntil([&] { return clock.elapsed() >= options.watch.count(); }, options.watch + 1s);
            beat.stop();
            if (ended)
                figures = SiteFigures{longest, static_cast<double>(peak - before), upgradeMs};
        }
        delete content;
    }
    return figures;
}

void writeSitePack(const QString& path, qsizetype logoBytes, bool compressible)
{
    panel::TouchConfig config;
    QByteArray logo(logoBytes, Qt::Uninitialized);
    // The same bytes at every run.
    QRandomGenerator random(56);
    // The compressible bytes follow a pattern of the index: 0, 131, 6 for the first three, with
    // the shifted term changing every 128 bytes. The others are drawn from 0 to 255.
    for (qsizetype i = 0; i < logo.size(); ++i)
        logo[i] = compressible ? static_cast<char>((i * 131) ^ (i >> 7)) : static_cast<char>(random.bounded(256));
    config.logo = logo;
    panel::detail::Pack::pack(panel::JsonText::dump(config.toJson()), path);
}

} // namespace panel::bench
