#pragma once

#include <QColor>
#include <QPlainTextEdit>
#include <QTextCharFormat>

namespace panel {

// A read-only terminal-like view for the live log: text is written to it as
// a terminal would receive it, with "\r\n" ending lines. It interprets only
// the colour and weight codes (SGR: the sixteen colours, 256-colour "38;5;N"
// and "48;5;N", 24-bit "38;2;R;G;B", bold, reset); every other escape
// sequence and control character is shown visibly (as a control picture
// such as "␛"), since the lines carry text from outside that must not move
// the cursor or rewrite what is shown. Its scroll-back is capped; it follows
// new text while scrolled to the bottom. Keys typed into it go nowhere.
class TerminalView : public QPlainTextEdit {
    Q_OBJECT
public:
    // The most lines kept; older ones are dropped.
    static constexpr int defaultScrollback = 5000;
    static constexpr QRgb defaultForeground = 0xFFD3D7CF;
    static constexpr QRgb defaultBackground = 0xFF101010;
    static constexpr double backgroundOpacity = 0.9;

    explicit TerminalView(QWidget* parent = nullptr);

    // Writes text as a terminal receives it; a sequence may span writes.
    void write(const QString& text);
    // Empties the screen and the scroll-back and forgets colours and any
    // unfinished sequence.
    void reset();

    // Colour N of the 256-colour palette (0 to 15: the dark scheme's sixteen).
    static QColor paletteColor(int index);

private:
    enum class Parse { text, escape, csi };

    void flushRun();
    void appendText(const QString& text);
    void showVisibly(const QString& raw);
    void applySgr(const QString& parameters);
    void resetFormat();

    Parse m_parse = Parse::text;
    QString m_sequence;       // the unfinished escape sequence, as received
    int m_pendingReturns = 0; // carriage returns not yet known to end a line
    QString m_run;            // text waiting to be inserted in the current format
    QTextCharFormat m_format;
};

} // namespace panel
