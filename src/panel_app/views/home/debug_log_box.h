#pragma once

#include "panel_app/utils/logger/notifiable_memory_output.h"

#include <QWidget>

namespace panel {
class TerminalView;
}

namespace panel::detail {

// The debug tool's live log: a terminal view that replays the logger's
// memory buffer (its last events, oldest first) right after its first
// frame and then follows every new event until the panel goes.
class DebugLogBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int terminalWidth = 880;
    static constexpr int terminalHeight = 500;

    explicit DebugLogBox(QWidget* parent = nullptr);
    ~DebugLogBox() override;

    TerminalView* terminal() const { return m_terminal; }

    // One event's lines as the terminal receives them: each "\n" becomes
    // "\r\n" and "\r\n" ends each line, so every part starts at the margin.
    static QString terminalText(const OutputEvent& event);

private:
    void start();
    void onOutputEventAppend(const OutputEvent& event);

    TerminalView* m_terminal = nullptr;
    NotifiableMemoryOutput::Subscriber m_subscriber;
    // The output subscribed to: a later logger's output is not ours to touch.
    NotifiableMemoryOutput* m_output = nullptr;
};

} // namespace panel::detail
