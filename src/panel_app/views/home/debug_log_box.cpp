/*
 * Copies the logger's memory buffer into a terminal view and keeps it up to date. The constructor
 * only builds the view and puts start() off to the event loop; start() writes the stored events
 * and then subscribes, and from there each new event is written as it comes. The destructor ends
 * the subscription.
 */
#include "panel_app/views/home/debug_log_box.h"

#include "panel_app/platform/ui/terminal_view.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/views/components/internal/scroll_area.h"

#include <QTimer>
#include <QVBoxLayout>

namespace panel::detail {

DebugLogBox::DebugLogBox(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("debug-log-box"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_terminal = new TerminalView;
    m_terminal->setObjectName(QStringLiteral("debug-log-terminal"));
    m_terminal->setFixedSize(terminalWidth, terminalHeight);
    m_terminal->document()->setDocumentMargin(5);
    // The thin bar of every list, not the style's with its arrow buttons.
    ScrollArea::useThinBars(m_terminal);
    layout->addWidget(m_terminal);
    // Right after the first frame.
    QTimer::singleShot(0, this, &DebugLogBox::start);
}

DebugLogBox::~DebugLogBox()
{
    // m_output is a plain pointer and may be out of date, so it is used only while the factory
    // still names it as its current output.
    if (m_subscriber && m_output && m_output == LogFactory::memoryOutput())
        m_output->removeSubscriber(m_subscriber);
}

QString DebugLogBox::terminalText(const OutputEvent& event)
{
    QString text;
    // Taken by value because the line is changed: "a\nb" becomes "a\r\nb\r\n".
    for (QString line : event.lines) {
        line.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

void DebugLogBox::start()
{
    NotifiableMemoryOutput* output = LogFactory::memoryOutput();
    if (!output)
        return;
    // Replayed before subscribing, so older events stand above new ones and none is written twice.
    for (const OutputEvent& event : output->events())
        m_terminal->write(terminalText(event));
    m_output = output;
    m_subscriber = NotifiableMemoryOutput::subscriber([this](const OutputEvent& event) { onOutputEventAppend(event); });
    output->addSubscriber(m_subscriber);
}

void DebugLogBox::onOutputEventAppend(const OutputEvent& event)
{
    // Runs inside the logging call: it must log nothing itself.
    m_terminal->write(terminalText(event));
}

} // namespace panel::detail
