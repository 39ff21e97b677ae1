/*
 * Builds the card that ends the tour: a translucent white veil as large as the overlay, with a
 * dark rounded box at its centre. The box stacks the farewell text above one button, and a click
 * on that button asks the guide's controller to close. Size and position are worked out once, in
 * the constructor, from the geometry passed in.
 */
#include "panel_app/views/guide/tour_final_card.h"

#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/views/guide/guide.h"
#include "panel_app/views/guide/guide_card_button.h"
#include "panel_app/views/guide/guide_text.h"
#include "panel_app/views/guide/guide_text_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace panel::detail {

namespace {

const QString farewell = QStringLiteral("\U0001F449 That's the whole process!\n\nIf you still have questions,\nplease feel free to contact us.");

// The farewell in the card text style, but white, bold and centred.
GuideTextView* farewellText()
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    QTextCursor cursor(document.get());
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    QTextCharFormat format;
    QFont font = GuideText::font();
    font.setWeight(QFont::Bold);
    format.setFont(font);
    format.setForeground(Qt::white);
    const QStringList lines = farewell.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A new document already holds one empty block, so the first line formats that one;
        // inserting a block for it would leave a blank line on top. The farewell splits into four
        // lines, the second of them empty, which makes the gap.
        if (i == 0)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        cursor.insertText(lines[i], format);
    }
    return new GuideTextView(std::move(document), true);
}

// Paints the box's dark ground with the card's corner radius.
class FinalBox : public QWidget {
public:
    FinalBox(qreal radius, QWidget* parent)
        : QWidget(parent)
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(path, QColor(0, 0, 0, 222));
    }

private:
    qreal m_radius;
};

} // namespace

TourFinalCard::TourFinalCard(const StepGeometry& geometry, const CardDecoration& decoration, QWidget* parent)
    : QWidget(parent)
    , m_controller(geometry.controller)
    , m_radius(decoration.cornerRadius.value_or(5))
{
    setObjectName(QStringLiteral("guide-final-card"));
    setFixedSize(geometry.overlay);
    m_box = new FinalBox(m_radius, this);
    m_box->setObjectName(QStringLiteral("guide-final-box"));
    m_box->setFixedSize(boxSize);
    // In an overlay of 1280 by 800 the box lands at (490, 300). An overlay narrower than 300 gives
    // a negative x, so the box overhangs both sides evenly.
    m_box->move((geometry.overlay.width() - boxSize.width()) / 2, (geometry.overlay.height() - boxSize.height()) / 2);

    auto* column = new QVBoxLayout(m_box);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    column->addStretch(1);
    // The text view is created without a parent; adding it to the layout makes the box its parent,
    // which then deletes it.
    column->addWidget(farewellText());
    column->addSpacing(30);
    // The button's callback holds its own guarded pointer, which turns null if the controller is
    // destroyed first, so a late click does nothing.
    QPointer<GuideController> controller = m_controller;
    auto* finish = new GuideCardButton(decoration.closeLabel.value_or(QStringLiteral("Finish")),
        decoration.closeStyle.value_or(Guide::cardButtonStyle()), [controller] {
            if (controller)
                controller->close();
        });
    finish->setObjectName(QStringLiteral("guide-finish"));
    column->addWidget(finish, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void TourFinalCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 255, 61));
}

} // namespace panel::detail
