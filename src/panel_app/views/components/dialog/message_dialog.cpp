/*
 * Builds a message dialog from its settings: one helper stacks the icon, text and buttons into a
 * body, another picks the frame's settings, and the base dialog receives both. The text widget
 * stores its string in a label but measures and paints it through a text document. Both paths use
 * the same layout routine, so the height it asks for matches what it draws.
 */
#include "panel_app/views/components/dialog/message_dialog.h"

#include "panel_app/utils/logger/outside_text.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace panel::detail {

namespace {

constexpr int messagePixelSize = 16;
constexpr qreal messageLineHeight = 1.5;
constexpr int messageSideMargin = 5;

// The message: plain text (it can quote a file name or a device's reply, so
// it is never read as markup, and no more of it than a log line holds),
// wrapped, its lines 1.5 times the font's size.
class MessageText : public QLabel {
public:
    MessageText(const QString& message, Qt::Alignment alignment, QWidget* parent = nullptr)
        : QLabel(parent)
        , m_alignment(alignment)
    {
        setObjectName(QStringLiteral("dialog-message"));
        setTextFormat(Qt::PlainText);
        setText(OutsideText::capped(message));
        setWordWrap(true);
        setAlignment(alignment | Qt::AlignTop);
        QFont font = this->font();
        font.setPixelSize(messagePixelSize);
        setFont(font);
        setContentsMargins(messageSideMargin, 0, messageSideMargin, 0);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }

    bool hasHeightForWidth() const override { return true; }

    // The side margins come off first, so a width of 300 wraps at 290, the same width paintEvent()
    // gets from the contents rectangle. Rounding up keeps a fractional last line from being cut.
    int heightForWidth(int width) const override
    {
        QTextDocument document;
        layOut(document, width - messageSideMargin * 2);
        return static_cast<int>(std::ceil(document.size().height()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QRect area = contentsRect();
        QTextDocument document;
        layOut(document, area.width());
        QPainter painter(this);
        painter.translate(area.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        // The document does not take the label's colours, so the text colour is set here.
        context.palette.setColor(QPalette::Text, Qt::white);
        context.clip = QRectF(0, 0, area.width(), area.height());
        document.documentLayout()->draw(&painter, context);
    }

private:
    void layOut(QTextDocument& document, int width) const
    {
        // A text document has a margin of its own by default, which would add to the label's
        // margins and to the measured height.
        document.setDocumentMargin(0);
        document.setDefaultFont(font());
        QTextOption option(m_alignment);
        // A long file name without spaces breaks inside the word instead of running past the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
        document.setPlainText(text());
        // Line height belongs to the text blocks, so it is merged in after setPlainText() has
        // created them; every paragraph of the message gets it.
        QTextCursor cursor(&document);
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setLineHeight(messageLineHeight * 100, QTextBlockFormat::ProportionalHeight);
        format.setAlignment(m_alignment);
        cursor.mergeBlockFormat(format);
        // A negative text width would turn wrapping off. A label 9 pixels wide leaves -1 after its
        // margins, which is raised to 1.
        document.setTextWidth(std::max(1, width));
    }

    Qt::Alignment m_alignment;
};

// The icon and buttons are optional, but the gaps of 16 and 30 pixels stay without them. The
// message alone has a stretch factor, so it takes the spare height.
QWidget* bodyOf(const MessageDialogSettings& settings)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(settings.padding.value_or(QMargins()));
    column->setSpacing(0);
    if (settings.icon)
        column->addWidget(settings.icon, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    // Vertical flags are dropped: right with bottom becomes just right, as the text always starts
    // at the top.
    const Qt::Alignment alignment = settings.textAlign.value_or(Qt::AlignHCenter) & Qt::AlignHorizontal_Mask;
    column->addWidget(new MessageText(settings.message, alignment), 1);
    if (settings.buttons)
        column->addWidget(settings.buttons, 0, Qt::AlignHCenter);
    column->addSpacing(30);
    return body;
}

DialogSettings frameOf(const MessageDialogSettings& settings)
{
    DialogSettings frame;
    frame.onOutsideTap = settings.onOutsideTap;
    frame.width = settings.width;
    frame.height = settings.height;
    frame.headerColor = Qt::transparent;
    frame.barrier = settings.barrier;
    return frame;
}

} // namespace

// Both helpers only read the settings, so the order in which the two arguments are evaluated does
// not matter. Moving from the settings in either one would break that.
MessageDialog::MessageDialog(MessageDialogSettings settings, QWidget* parent)
    : Dialog(bodyOf(settings), frameOf(settings), parent)
{
}

} // namespace panel::detail
