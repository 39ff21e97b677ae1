/*
 * Shows the clock, the device's Ethernet state and the application's facts as rows of text, one
 * below the other. A timer rewrites only the clock row, while refreshFacts() rebuilds the whole
 * fact group on each show and on each resize of the window that holds the box. On the panel the
 * constructor also starts askEthernet(), which hands its answer to showEthernet() when it comes.
 * Until then the Ethernet part stays hidden.
 */
#include "panel_app/views/home/debug_info_box.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/platform.h"
#include "panel_app/plugin/native_plugin.h"
#include "panel_app/utils/extensions/date_time_extension.h"
#include "panel_app/utils/logger/logger.h"

#include <QDateTime>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

namespace panel::detail {

namespace {

constexpr int groupGap = 10;

QLabel* row(const QString& label, const QString& value)
{
    auto* text = new QLabel;
    text->setTextFormat(Qt::RichText);
    // Values come from the system and the device: shown as text, never as markup.
    text->setText(QStringLiteral("<b>%1</b>%2").arg(label.toHtmlEscaped(), value.toHtmlEscaped()));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // One line where it fits; longer values wrap within the panel's width.
    text->setWordWrap(true);
    QFont bold = text->font();
    bold.setBold(true);
    // The label is measured in bold and the value in the normal font, as they are drawn, with 2
    // pixels to spare. A natural width of 300 becomes the minimum as it is; one of 700 is cut to
    // 460 and the text wraps.
    const int natural = QFontMetrics(bold).horizontalAdvance(label) + text->fontMetrics().horizontalAdvance(value) + 2;
    text->setMinimumWidth(std::min(natural, DebugInfoBox::maxWidth));
    text->setMaximumWidth(DebugInfoBox::maxWidth);
    return text;
}

QWidget* group(const QList<std::pair<QString, QString>>& rows)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const auto& [label, value] : rows)
        column->addWidget(row(label, value));
    return box;
}

// Asks the panel device for its Ethernet state and shows the answer while
// the panel is still there; nothing when there is no answer.
QCoro::Task<> askEthernet(QPointer<DebugInfoBox> box)
{
    std::optional<QVariant> answer;
    try {
        answer = co_await NativePlugin::apply(PluginMethod::getEthernetInfo);
    } catch (const std::exception& error) {
        reportCurrentException();
        Log::info(QStringLiteral("getEthernetInfo failed."), {.error = QString::fromUtf8(error.what())});
        co_return;
    }
    // The box may have been deleted during the wait, so it is checked before any use; an answer
    // that is not a map is dropped.
    if (!box || !answer || answer->typeId() != QMetaType::QVariantMap)
        co_return;
    const QVariantMap info = answer->toMap();
    Log::info(QStringLiteral("getEthernetInfo data:"),
        {.error = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(info)).toJson(QJsonDocument::Compact))});
    box->showEthernet(info);
}

} // namespace

DebugInfoBox::DebugInfoBox(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("debug-info-box"));
    setMaximumWidth(maxWidth);
    // Dark text: the box is a light grey, on which the design's white text
    // would be hard to read.
    setStyleSheet(QStringLiteral("QLabel { color: rgba(0, 0, 0, 222); background: transparent; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The placeholder settles the row's minimum width; refreshTime() replaces only the text and
    // leaves that width alone.
    m_time = row(QStringLiteral("Current Time: "), QStringLiteral("0000-00-00 00:00:00"));
    m_time->setObjectName(QStringLiteral("debug-info-time"));
    column->addWidget(m_time);
    refreshTime();
    // Only the clock's row changes each second; the timer goes with the panel.
    auto* clock = new QTimer(this);
    clock->setInterval(Timings::current().debugToolTick);
    connect(clock, &QTimer::timeout, this, &DebugInfoBox::refreshTime);
    clock->start();

    if (Platform::isPanel()) {
        m_ethernet = new QWidget;
        m_ethernet->setObjectName(QStringLiteral("debug-info-ethernet"));
        auto* ethernet = new QVBoxLayout(m_ethernet);
        ethernet->setContentsMargins(0, groupGap, 0, 0);
        m_ethernet->hide();
        column->addWidget(m_ethernet);
        // Started after m_ethernet is in the layout, since the answer is written into it.
        detach(askEthernet(this));
    }
    // Comes last, so that the first group of facts is added below the clock and the Ethernet part.
    refreshFacts();
}

// Tells a whole number by the absence of a point, an exponent and the letter n (as in "nan" and
// "inf"): 1370 gives "1370.0", while 0.5 stays "0.5".
QString DebugInfoBox::decimalText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

// Always gives three rows: a missing or null value leaves its row with an empty text, or "UNKNOWN"
// for the mode. A mode of "dhcp" and a prefix of 24 read "DHCP" and "24".
QList<std::pair<QString, QString>> DebugInfoBox::ethernetRows(const QVariantMap& info)
{
    const QVariant mode = info.value(QStringLiteral("mode"));
    const QVariant ip = info.value(QStringLiteral("ip"));
    const QVariant prefix = info.value(QStringLiteral("prefixLength"));
    return {
        {QStringLiteral("IP Mode: "), mode.isValid() && !mode.isNull() ? mode.toString().toUpper() : QStringLiteral("UNKNOWN")},
        {QStringLiteral("IP Address: "), ip.isValid() && !ip.isNull() ? ip.toString() : QString()},
        {QStringLiteral("Prefix Length: "), prefix.isValid() && !prefix.isNull() ? QString::number(prefix.toLongLong()) : QString()},
    };
}

void DebugInfoBox::refreshTime()
{
    m_time->setText(QStringLiteral("<b>Current Time: </b>") + DateTimeExtension::toDateTimeString(QDateTime::currentDateTime()).toHtmlEscaped());
}

// Builds a new group first and then swaps it for the old one in the same place of the layout. The
// first call, from the constructor, has nothing to replace and appends.
void DebugInfoBox::refreshFacts()
{
    const AppInfo& info = app().appInfo();
    const QSize size = window()->size();
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("App Name: "), info.appName},
        {QStringLiteral("Package Name: "), info.packageName},
        {QStringLiteral("Version: "), info.version},
        {QStringLiteral("Build Number: "), info.buildNumber},
        {QStringLiteral("Build Signature: "), info.buildSignature},
        {QStringLiteral("StoragePath: "), info.storagePath},
        {QStringLiteral("SDK Version: "), info.sdkVersion},
        {QStringLiteral("System: "), info.system},
        {QStringLiteral("Locale Name: "), info.localeName},
        {QStringLiteral("Local Hostname: "), info.localHostname},
        {QStringLiteral("Executable Arguments: "), info.executableArguments},
        {QStringLiteral("Resolved Executable: "), info.resolvedExecutable},
        {QStringLiteral("Script: "), info.script},
        {QStringLiteral("Compile Mode: "), info.compileMode},
        {QStringLiteral("Window Size: "), decimalText(size.width()) + QStringLiteral("×") + decimalText(size.height())},
    };
    QWidget* facts = group(rows);
    facts->setObjectName(QStringLiteral("debug-info-facts"));
    facts->layout()->setContentsMargins(0, groupGap, 0, 0);
    if (m_facts) {
        // The layout hands back the item that held the old group; it is ours.
        delete layout()->replaceWidget(m_facts, facts);
        // replaceWidget() only takes the old group out of the layout; the widget itself has to be
        // deleted here.
        delete m_facts;
    } else {
        layout()->addWidget(facts);
    }
    m_facts = facts;
    // Added to a panel already shown, it must be shown itself.
    facts->show();
}

void DebugInfoBox::showEthernet(const QVariantMap& info)
{
    if (!m_ethernet)
        return;
    auto* column = static_cast<QVBoxLayout*>(m_ethernet->layout());
    // takeAt() gives null once the layout is empty, which ends the loop. It passes ownership of
    // the item, and the item does not own its widget: both are deleted, the widget first, while
    // the item can still name it.
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& [label, value] : ethernetRows(info)) {
        QLabel* text = row(label, value);
        column->addWidget(text);
        text->show();
    }
    m_ethernet->show();
}

void DebugInfoBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window size row follows the program's window.
    if (m_window != window()) {
        // m_window is null before the first show and differs after a move to another window; the
        // filter then leaves the old one, so its resizes no longer count.
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window();
        m_window->installEventFilter(this);
    }
    refreshFacts();
}

bool DebugInfoBox::eventFilter(QObject* watched, QEvent* event)
{
    // The window already has its new size when this event arrives. The event is only watched, so
    // the base class's answer lets it go on.
    if (watched == m_window && event->type() == QEvent::Resize)
        refreshFacts();
    return QWidget::eventFilter(watched, event);
}

} // namespace panel::detail
