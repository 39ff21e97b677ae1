// A configuration pack's upload over the loopback through the designer's
// upload client and the panel's reception (pieces of 2048 bytes, the check
// that the pack loads, an atomically replaced file) against the same bytes
// sent in the same pieces between two raw sockets, the receiver writing them
// to a temporary file that it syncs to disk and renames into place (a
// received configuration must survive a power cut), then reading the pack
// as the panel's check does: decrypted, inflated and parsed with the bare
// libraries, and the configuration's records built from the parse. The
// ratio pairs the two sides round by round.
#include "bench/child_program.h"
#include "bench/ratio.h"
#include "bench/raw_pack.h"
#include "bench/rounds_in_turn.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/discovery/udp_search_response_entity.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/settings.h"
#include "panel_app/platform/simulated_panel_device.h"
#include "panel_app/utils/logger/log_factory.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype pieceSize = 2048;

// What is wrong with the file stored at `target`, none when it has all the
// bytes sent.
std::optional<const char*> storedSizeProblem(const QString& target, qsizetype sent)
{
    if (QFileInfo(target).size() != sent)
        return "the stored file has the wrong size";
    return std::nullopt;
}

// A real pack of a few MiB (a large logo), since the panel stores only a
// file that loads; made once.
const QByteArray& packBytes()
{
    static const QByteArray bytes = [] {
        panel::TouchConfig config;
        QByteArray logo(2 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < logo.size(); ++i)
            logo[i] = static_cast<char>((i * 131) ^ (i >> 7));
        config.logo = logo;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("bench.orvane"));
        panel::detail::Pack::pack(panel::JsonText::dump(config.toJson()), path);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    return bytes;
}

quint16 freeTcpPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The program's side: the designer's upload client sending to the panel's
// reception in the same process, with the panel's settings, log and timings.
class ProgramUpload {
public:
    ProgramUpload()
        : m_target(m_folder.filePath(QStringLiteral("config.orvane")))
    {
        qputenv("VELMORA_TRANSFER_PORT", QByteArray::number(freeTcpPort()));
        qputenv("VELMORA_PANEL_IP", "127.0.0.1");
        qputenv("VELMORA_DATA_DIR", m_folder.filePath(QStringLiteral("support")).toUtf8());
        panel::Settings::reload();
        panel::Platform::setPanel(true);
        m_device = panel::SimulatedPanelDevice::install();
        // The program logs every piece: into its own log, as on a panel.
        panel::LogFactory::init(m_folder.filePath(QStringLiteral("support")));
        panel::Timings timings;
        timings.transferReportDelay = std::chrono::milliseconds(0);
        timings.panelReloadDelay = std::chrono::milliseconds(0);
        panel::Timings::set(timings);
        panel::TcpUpLoadClient::resetInstance();
        panel::TcpUpLoadClient::getInstance().setReload([this]() -> QCoro::Task<> {
            m_stored = true;
            co_return;
        });
        m_record->ip = QStringLiteral("127.0.0.1");
    }
    ~ProgramUpload()
    {
        panel::TcpUpLoadClient::resetInstance();
        QCoro::waitFor(panel::LogFactory::destroy());
        panel::Platform::resetForTesting();
        panel::Timings::set(panel::Timings());
        for (const char* name : {"VELMORA_TRANSFER_PORT", "VELMORA_PANEL_IP", "VELMORA_DATA_DIR"})
            qunsetenv(name);
        panel::Settings::reload();
    }

    // One upload until the panel stored it; the reason when it failed.
    std::optional<const char*> run()
    {
        panel::TcpUpLoadClient& transfer = panel::TcpUpLoadClient::getInstance();
        const QByteArray& bytes = packBytes();
        m_stored = false;
        QCoro::waitFor(transfer.receiveTouchFile(m_target, QString::number(bytes.size()), QStringLiteral("127.0.0.1")));
        if (!QCoro::waitFor(transfer.uploadTouchFile(QStringLiteral("bench.orvane"), bytes, m_record)))
            return "upload failed";
        // A pack the panel refuses is never stored: that is a failure, not a wait.
        QElapsedTimer waited;
        waited.start();
        while (!m_stored && !waited.hasExpired(60000))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        if (!m_stored)
            return "the panel did not store the pack";
        return storedSizeProblem(m_target, bytes.size());
    }

private:
    QTemporaryDir m_folder;
    QString m_target;
    std::shared_ptr<panel::SimulatedPanelDevice> m_device;
    std::shared_ptr<panel::UdpSearchResponseEntity> m_record = std::make_shared<panel::UdpSearchResponseEntity>();
    bool m_stored = false;
};

// The receiving end of the baseline: the bytes of one connection go to a
// temporary file beside the target, synced and renamed over it at the end.
struct DurableFile {
    explicit DurableFile(const QString& path)
        : target(QFile::encodeName(path))
        , temporary(this->target + ".part")
        , fd(::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
    {
    }
    bool write(const QByteArray& bytes)
    {
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t written = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
            if (written <= 0)
                return false;
            at += written;
        }
        return true;
    }
    bool commit()
    {
        const bool ok = ::fsync(fd) == 0 && ::close(fd) == 0;
        fd = -1;
        return ok && std::rename(temporary.constData(), target.constData()) == 0;
    }
    ~DurableFile()
    {
        if (fd >= 0)
            ::close(fd);
    }

    QByteArray target;
    QByteArray temporary;
    int fd;
};

// The baseline: the same bytes in the same pieces between two raw sockets,
// stored durably, then read to the configuration's records.
class RawUpload {
public:
    RawUpload()
        : m_target(m_folder.filePath(QStringLiteral("config.orvane")))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_loop, [this] {
            QTcpSocket* peer = m_server.nextPendingConnection();
            m_file = std::make_unique<DurableFile>(m_target);
            const auto take = [this, peer] {
                const QByteArray chunk = peer->readAll();
                m_received += chunk.size();
                return m_file->write(chunk);
            };
            QObject::connect(peer, &QTcpSocket::readyRead, peer, take);
            QObject::connect(peer, &QTcpSocket::disconnected, &m_loop, [this, peer, take] {
                // The panel's check with the bare libraries: the pack decrypts,
                // inflates and parses, and the records are built from the parse.
                m_stored = take() && m_file->commit() && panel::TouchConfig::fromJson(panel::bench::rawRead(m_target)) != nullptr;
                peer->deleteLater();
                m_loop.quit();
            });
        });
    }

    std::optional<const char*> run()
    {
        const QByteArray& bytes = packBytes();
        m_received = 0;
        m_stored = false;
        QTcpSocket sender;
        sender.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
        sender.waitForConnected();
        for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
            sender.write(bytes.constData() + at, std::min(pieceSize, bytes.size() - at));
        QObject::connect(&sender, &QTcpSocket::bytesWritten, &sender, [&sender] {
            if (sender.bytesToWrite() == 0)
                sender.disconnectFromHost();
        });
        m_loop.exec();
        if (m_received != bytes.size() || !m_stored)
            return m_stored ? "bytes lost" : "the file was not stored";
        return storedSizeProblem(m_target, bytes.size());
    }

private:
    QTemporaryDir m_folder;
    QString m_target;
    QTcpServer m_server;
    QEventLoop m_loop;
    std::unique_ptr<DurableFile> m_file;
    qsizetype m_received = 0;
    bool m_stored = false;
};

template<typename Upload>
void uploads(benchmark::State& state)
{
    packBytes();
    Upload upload;
    for (auto _ : state) {
        if (const std::optional<const char*> failure = upload.run()) {
            state.SkipWithError(*failure);
            break;
        }
    }
}

void BM_UploadThroughClients(benchmark::State& state)
{
    uploads<ProgramUpload>(state);
}
BENCHMARK(BM_UploadThroughClients)->Unit(benchmark::kMillisecond);

void BM_RawPieceTransfer(benchmark::State& state)
{
    uploads<RawUpload>(state);
}
BENCHMARK(BM_RawPieceTransfer)->Unit(benchmark::kMillisecond);

// The ratio from uploads taken in turn: each side's figure rests on a sync
// to a disk that the machine's other work shares, so the two are paired
// round by round, the order swapped every round, and the ratio is the
// median of the rounds' ratios. The first round warms up and is not counted.
void BM_UploadInTurn(benchmark::State& state)
{
    constexpr int rounds = 11;
    packBytes();
    ProgramUpload program;
    RawUpload raw;
    using Clock = std::chrono::steady_clock;
    const auto timed = [&state](auto& upload) -> std::optional<double> {
        const Clock::time_point start = Clock::now();
        if (const std::optional<const char*> failure = upload.run()) {
            state.SkipWithError(*failure);
            return std::nullopt;
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::optional<panel::bench::RoundsInTurn> taken;
    for (auto _ : state) {
        taken = panel::bench::roundsInTurn(
            rounds, [&] { return timed(program); }, [&] { return timed(raw); });
    }
    if (!taken)
        return; // the failing side said why
    state.counters["program_ms"] = panel::bench::median(taken->measured);
    state.counters["raw_ms"] = panel::bench::median(taken->baseline);
    panel::bench::reportRatio("upload", panel::bench::median(taken->ratios), 1.5);
}
BENCHMARK(BM_UploadInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
