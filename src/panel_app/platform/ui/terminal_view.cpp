/*
 * Turns a stream of characters into formatted text with a small state machine that outlives a
 * single write. Plain characters gather in a run; an escape character inserts that run in the
 * current format and starts collecting a sequence, which ends as a format change or as visible
 * text. Text is inserted at the document's end, and a run has to be inserted before the format
 * changes, or it would take the new colour. The unfinished sequence, the pending returns and the
 * format carry over from one write to the next until a reset.
 */
#include "panel_app/platform/ui/terminal_view.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <array>
#include <vector>

namespace panel {

namespace {

// A sequence longer than this is no colour code: it is shown as text.
constexpr int maxSequenceLength = 64;

// Indexed by colour number: 0 to 7 are reached by codes 30 to 37 and 40 to 47, 8 to 15 by the
// bright codes 90 to 97 and 100 to 107.
constexpr std::array<QRgb, 16> schemeColors{
    0xFF2E3436,
    0xFFCC0000,
    0xFF4E9A06,
    0xFFC4A000,
    0xFF3465A4,
    0xFF75507B,
    0xFF06989A,
    0xFFD3D7CF,
    0xFF555753,
    0xFFEF2929,
    0xFF8AE234,
    0xFFFCE94F,
    0xFF729FCF,
    0xFFAD7FA8,
    0xFF34E2E2,
    0xFFEEEEEC,
};

// The visible stand-in of a control character: its control picture.
QChar controlPicture(QChar c)
{
    if (c.unicode() == 0x7F)
        return QChar(0x2421);
    // Control pictures lie in code order from 0x2400, so escape (0x1B) becomes 0x241B; delete sits
    // outside that run and is handled above.
    return QChar(static_cast<char16_t>(0x2400 + c.unicode()));
}

QString visible(const QString& raw)
{
    QString shown;
    shown.reserve(raw.size());
    for (const QChar c : raw)
        shown += (c.unicode() < 0x20 || c.unicode() == 0x7F) ? controlPicture(c) : c;
    return shown;
}

} // namespace

TerminalView::TerminalView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setMaximumBlockCount(defaultScrollback);

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(10);
    setFont(font);
    document()->setDefaultFont(font);
    // A block cursor, as wide as one character.
    setCursorWidth(QFontMetrics(font).horizontalAdvance(QLatin1Char('M')));

    QPalette colours = palette();
    QColor background = QColor::fromRgba(defaultBackground);
    background.setAlphaF(backgroundOpacity);
    colours.setColor(QPalette::Base, background);
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::Text, QColor::fromRgba(defaultForeground));
    setPalette(colours);
    viewport()->setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    reset();
}

QColor TerminalView::paletteColor(int index)
{
    if (index < 0 || index > 255)
        return {};
    if (index < 16)
        return QColor::fromRgba(schemeColors[static_cast<std::size_t>(index)]);
    // 16 to 231 form a 6 x 6 x 6 cube, red changing slowest: 208 gives 192, which splits into 5,
    // 2, 0 and so 255, 135, 0.
    if (index < 232) {
        static constexpr int levels[] = {0, 95, 135, 175, 215, 255};
        const int cube = index - 16;
        return QColor(levels[cube / 36], levels[(cube / 6) % 6], levels[cube % 6]);
    }
    // The last 24 are greys in steps of 10, from 8 at 232 to 238 at 255.
    const int grey = 8 + 10 * (index - 232);
    return QColor(grey, grey, grey);
}

void TerminalView::reset()
{
    clear();
    m_parse = Parse::text;
    m_sequence.clear();
    m_pendingReturns = 0;
    m_run.clear();
    resetFormat();
    // Clearing leaves one empty block; blocks begun by later newlines copy its format.
    QTextCursor cursor(document());
    QTextBlockFormat block;
    block.setLineHeight(120, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(block);
}

void TerminalView::resetFormat()
{
    m_format = QTextCharFormat();
    m_format.setForeground(QColor::fromRgba(defaultForeground));
}

void TerminalView::write(const QString& text)
{
    QScrollBar* bar = verticalScrollBar();
    // Asked before anything is inserted, because new lines raise the maximum and the view would
    // then no longer seem to be at the bottom.
    const bool following = bar->value() == bar->maximum();

    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (m_parse == Parse::escape) {
            if (code == u'[') {
                m_sequence += c;
                m_parse = Parse::csi;
                continue;
            }
            // Only CSI sequences are known; the escape alone is shown and the
            // character goes on as text.
            showVisibly(m_sequence);
            m_parse = Parse::text;
        } else if (m_parse == Parse::csi) {
            const bool parameter = code >= 0x20 && code <= 0x3F;
            const bool final = code >= 0x40 && code <= 0x7E;
            // The limit counts the escape and the bracket, which leaves room for 62 parameter
            // characters.
            if (parameter && m_sequence.size() < maxSequenceLength) {
                m_sequence += c;
                continue;
            }
            if (final) {
                // Skips the escape and the bracket. Only digits and semicolons pass as a colour
                // code, so a form such as "?25m" is shown instead.
                const QString parameters = m_sequence.mid(2);
                const bool colourCode
                    = code == u'm' && std::all_of(parameters.begin(), parameters.end(), [](QChar p) { return p.isDigit() || p == QLatin1Char(';'); });
                if (colourCode)
                    applySgr(parameters);
                else
                    showVisibly(m_sequence + c);
                m_sequence.clear();
                m_parse = Parse::text;
                continue;
            }
            // Broken off (or too long): what came so far is shown as text.
            showVisibly(m_sequence);
            // The character that broke the sequence isn't part of it and goes on below as text, so
            // an escape there starts a new sequence.
            m_sequence.clear();
            m_parse = Parse::text;
        }

        // Returns are held back, even across writes, until another character tells what they
        // meant: before a newline they vanish, however many there are; before anything else they
        // are shown.
        if (code == u'\r') {
            ++m_pendingReturns;
            continue;
        }
        if (code == u'\n') {
            m_pendingReturns = 0;
            m_run += QLatin1Char('\n');
            continue;
        }
        if (m_pendingReturns > 0) {
            // A carriage return that ends no line would overwrite it: show it.
            m_run += QString(m_pendingReturns, controlPicture(QLatin1Char('\r')));
            m_pendingReturns = 0;
        }
        if (code == 0x1B) {
            flushRun();
            m_sequence = c;
            m_parse = Parse::escape;
            continue;
        }
        if (code == u'\t' || (code >= 0x20 && code != 0x7F))
            m_run += c;
        else
            m_run += controlPicture(c);
    }
    flushRun();

    if (following)
        bar->setValue(bar->maximum());
}

void TerminalView::showVisibly(const QString& raw)
{
    m_run += visible(raw);
}

void TerminalView::flushRun()
{
    if (m_run.isEmpty())
        return;
    appendText(m_run);
    m_run.clear();
}

void TerminalView::appendText(const QString& text)
{
    // A separate cursor does the insertion, so the user's own cursor isn't sent to the end.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text, m_format);
}

void TerminalView::applySgr(const QString& parameters)
{
    flushRun();
    const QStringList parts = parameters.split(QLatin1Char(';'));
    std::vector<int> codes;
    codes.reserve(static_cast<std::size_t>(parts.size()));
    // An empty part counts as 0, so a bare "ESC[m" resets like "ESC[0m".
    for (const QString& part : parts)
        codes.push_back(part.isEmpty() ? 0 : part.toInt());

    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        // 38 and 48 take their colour from the following codes.
        const auto extendedColour = [&]() -> QColor {
            if (i + 2 < codes.size() && codes[i + 1] == 5) {
                const QColor colour = paletteColor(codes[i + 2]);
                // Leaves i on the last code used, and the loop steps past it: for 38;5;196 that is
                // the 196.
                i += 2;
                return colour;
            }
            if (i + 4 < codes.size() && codes[i + 1] == 2) {
                // QColor takes channels above 255 as invalid, so 300 becomes 255 here.
                const auto channel = [](int v) { return std::clamp(v, 0, 255); };
                const QColor colour(channel(codes[i + 2]), channel(codes[i + 3]), channel(codes[i + 4]));
                i += 4;
                return colour;
            }
            i = codes.size(); // malformed: the rest of the codes mean nothing
            return {};
        };
        if (code == 0) {
            resetFormat();
        } else if (code == 1) {
            m_format.setFontWeight(QFont::Bold);
        } else if (code == 22) {
            m_format.setFontWeight(QFont::Normal);
        } else if (code >= 30 && code <= 37) {
            m_format.setForeground(paletteColor(code - 30));
        } else if (code >= 90 && code <= 97) {
            m_format.setForeground(paletteColor(code - 90 + 8));
        } else if (code == 39) {
            m_format.setForeground(QColor::fromRgba(defaultForeground));
        } else if (code >= 40 && code <= 47) {
            m_format.setBackground(paletteColor(code - 40));
        } else if (code >= 100 && code <= 107) {
            m_format.setBackground(paletteColor(code - 100 + 8));
        } else if (code == 49) {
            m_format.clearBackground();
        } else if (code == 38 || code == 48) {
            const QColor colour = extendedColour();
            // An index above 255 gives an invalid colour: its codes are used up, and the format
            // stays as it was.
            if (colour.isValid())
                code == 38 ? m_format.setForeground(colour) : m_format.setBackground(colour);
        }
    }
}

} // namespace panel
