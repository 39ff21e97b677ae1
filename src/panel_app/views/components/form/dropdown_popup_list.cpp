/*
 * Builds the content of a popup: a column of equal rows in a scroll area, or a single line of text
 * when there are no labels. Rows are known by their index in the labels, which is what a press
 * passes to the callback. The returned widget has a fixed size and no parent, so the caller takes
 * it over.
 */
#include "panel_app/views/components/form/dropdown_popup_list.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/form/fading_label.h"
#include "panel_app/views/components/internal/scroll_area.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace panel::detail {

namespace {

constexpr int rowHeight = 32;

ButtonBase* row(const QString& label, bool marked, int width)
{
    auto* button = new ButtonBase;
    // Rows take no focus, so a click on one leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setLook(
        {.fill = marked ? QColor(0xFF4A4A4Au) : QColor(Qt::transparent), .hover = QColor(255, 255, 255, 26), .highlight = QColor(255, 255, 255, 26)});
    button->setFixedSize(width, rowHeight);
    auto* text = new FadingLabel(label, button);
    // The label fills the whole button, so it must let the mouse through for the button to be
    // hovered and pressed.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setSideMargin(19);
    text->setPixelSize(14);
    text->setColor(Qt::white);
    text->setGeometry(button->rect());
    return button;
}

} // namespace

QWidget* dropdownPopupList(DropdownPopupListOptions options)
{
    const qsizetype count = options.labels.size();
    // The number of rows visible at once, at least one: 12 labels with a limit of 7 give 7, 3
    // labels give 3, and a limit of 0 counts as 1.
    const int shown = static_cast<int>(std::min<qsizetype>(std::max<qsizetype>(count, 1), std::max(options.maxShownRows, 1)));

    if (count == 0) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("dropdown-popup-empty"));
        empty->setFixedSize(options.width, rowHeight);
        auto* text = new QLabel(options.emptyText, empty);
        text->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 61); font-size: 12px;"));
        text->setGeometry(10, 0, options.width - 10, rowHeight);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return empty;
    }

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("dropdown-popup-list"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    ScrollArea::useThinBars(scroll);
    // The height is a whole number of rows, for example 7 * 32 = 224, so no row is cut off before
    // the user scrolls.
    scroll->setFixedSize(options.width, shown * rowHeight);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // When there are more rows than fit, they are made narrower by the width of the scroll bar, so
    // that it does not cover them or push them out of view.
    const int rowWidth = options.width - (count > shown ? scroll->verticalScrollBar()->sizeHint().width() : 0);
    // All rows share one callback object, which lives as long as the last row that holds it; the
    // options themselves are gone once this function returns.
    auto onPress = std::make_shared<std::function<void(qsizetype)>>(std::move(options.onPress));
    for (qsizetype i = 0; i < count; ++i) {
        ButtonBase* button = row(options.labels[i], options.marked == i, rowWidth);
        if (options.keyPrefix)
            button->setObjectName(*options.keyPrefix + options.labels[i]);
        button->setPressAction([onPress, i] {
            if (*onPress)
                (*onPress)(i);
        });
        layout->addWidget(button);
    }
    // The scroll area takes ownership of the column and sizes it from its layout at this point, so
    // the rows have to be in it already.
    scroll->setWidget(column);
    return scroll;
}

} // namespace panel::detail
