/*
 * Builds the descriptions of three dropdowns: an icon picker with colours and upload, a colour
 * picker and a theme picker. Each description carries sizes and two builders, one for the closed
 * field and one for the popup, which lays itself out from the width it is handed. The builders
 * capture their data by value or through shared pointers, so they don't depend on the arguments of
 * the call that made them. A press in a popup reaches the controller through a QPointer, closes
 * the popup and then calls the owner's callback. The icon picker also keeps a shared state object,
 * through which its icon cells, colour cells and upload see the same chosen colour.
 */
#include "panel_app/views/components/form/ui_dropdown_pickers.h"

#include "panel_app/domain/color_preset.h"
#include "panel_app/modules/io/icon_io.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/observable.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/components/form/dropdown_controller.h"
#include "panel_app/views/components/form/fading_label.h"
#include "panel_app/views/components/form/picker_cells.h"
#include "panel_app/views/components/icon/ui_icon.h"
#include "panel_app/views/components/others/ui_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace panel::UiDropdown {

namespace {

constexpr qreal pickerDefaultWidth = 360;
constexpr qreal iconPopupMinWidth = 234;
constexpr int fieldHeight = 32;
constexpr int fieldSideMargin = 12;
constexpr int cellSize = detail::SwatchCell::size;
constexpr int cellIconInset = 6;
constexpr int themeRowHeight = 32;
constexpr qreal themePickerWidth = 120;
// QColor's QRgb constructor ignores the alpha byte, so both colours are opaque whatever their top
// byte holds. The preset, offered and theme colours below go through QColor::fromRgba instead,
// which keeps alpha.
const QColor hintColor(0xFF7A7B7Bu);
const QColor valueColor(0xFFF2F2F2u);

// The icon picker's slots: 36 px cells with 3.4 px left and right and 1 px
// above and below, in a grid area padded by 8.
constexpr qreal iconSlotWidth = cellSize + 2 * 3.4;
constexpr qreal iconSlotHeight = cellSize + 2 * 1;
constexpr qreal iconGridPadding = 8;
constexpr int iconGridMinHeight = 48;
// The colour picker's slots: 36 px cells with 4 px all round, padded by 10.
constexpr qreal colorSlot = cellSize + 2 * 4;
constexpr qreal colorGridPadding = 10;

FadingLabel* fieldText(const QString& text, const QColor& color, const QString& key)
{
    auto* label = new FadingLabel(text);
    label->setObjectName(key);
    label->setPixelSize(14);
    label->setColor(color);
    return label;
}

// The field's content: views in a row, 12 px from both ends, centred in height.
QWidget* fieldRow(const QList<QWidget*>& views, int spacing = 10)
{
    // The row has no parent yet, so whoever receives it must take ownership. The layout hands the
    // views to the row. The last view alone gets stretch 1 and fills the remaining width: a swatch
    // keeps its size while the text after it grows.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(fieldSideMargin, 0, fieldSideMargin, 0);
    layout->setSpacing(spacing);
    for (QWidget* view : views)
        layout->addWidget(view, view == views.last() ? 1 : 0, Qt::AlignVCenter);
    return row;
}

class Divider : public QWidget {
public:
    explicit Divider(int width) { setFixedSize(width, 1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // White at alpha 26 of 255, about a tenth, drawn half a pixel thick through the middle of
        // the 1 px high widget.
        painter.setPen(QPen(QColor(255, 255, 255, 26), 0.5));
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }
};

// Stacks the parts without gaps and becomes their parent, so deleting the column deletes them too.
QWidget* popupColumn(int width, const QList<QWidget*>& parts)
{
    auto* column = new QWidget;
    column->setFixedWidth(width);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* part : parts)
        layout->addWidget(part);
    // Settles the height from the parts now, so that the caller gets a widget with its final size
    // before it is shown.
    column->adjustSize();
    return column;
}

// layoutGrid reports the height that the cells need, while the width stays the caller's. With
// minHeight 48 an icon grid without icons still keeps a 48 px band above the divider.
QWidget* grid(int width, const QList<QWidget*>& cells, int columns, QSizeF slot, QPointF inset, qreal padding, int minHeight = 0)
{
    auto* area = new QWidget;
    const int height = detail::layoutGrid(area, cells, columns, slot, inset, padding);
    area->setFixedSize(width, std::max(height, minHeight));
    return area;
}

// What one build of the icon picker knows: the selection (a copy of the
// current icon, changed in place by a colour) and the chosen colour.
struct IconPickerState {
    std::optional<TouchIcon> selection;
    Observable<std::optional<QRgb>> chosenColor;
    IconChanged onChanged;
};

// The parameters are taken by value because the coroutine's frame must hold them while the file is
// being chosen. The shared pointer keeps the state and its callback alive even if the picker is
// destroyed meanwhile, and the QPointer then turns null.
QCoro::Task<> uploadIcon(QPointer<DropdownController> owner, std::shared_ptr<IconPickerState> state)
{
    QCoro::Task<std::optional<TouchIcon>> opening = IconIO::open();
    std::optional<TouchIcon> icon = co_await std::move(opening);
    // Cancelled or refused: the popup stays as it is. A picker that went
    // away meanwhile has no owner left to tell.
    if (!icon || !owner)
        co_return;
    // Closing comes before the report, as the owner may answer the report by building the picker
    // anew. The uploaded icon takes the colour chosen at this moment, after the wait, not the one
    // from when Upload was pressed.
    owner->close();
    (*icon)->setColor(state->chosenColor.value());
    if (state->onChanged)
        state->onChanged(std::move(icon));
}

// The icon is drawn 24 px wide (36 less 6 on both sides) and centred by the size the view really
// has.
QWidget* iconCell(const TouchIcon& icon, bool marked)
{
    auto* cell = new ButtonBase;
    cell->setFocusPolicy(Qt::NoFocus);
    cell->setFixedSize(cellSize, cellSize);
    cell->setLook(detail::pickerCellLook(marked));
    IconView* view = UiIcon::touch(*icon, {.size = cellSize - 2 * cellIconInset});
    view->setParent(cell);
    // Lets the mouse through to the button beneath; otherwise a press on the icon itself would not
    // reach the cell.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->move((cellSize - view->width()) / 2, (cellSize - view->height()) / 2);
    return cell;
}

QWidget* uploadRow(int width, std::function<void()> onUpload)
{
    auto* row = new QWidget;
    // The 11 px margins above and below leave 33 of the 55 px, enough for the 32 px icon.
    row->setFixedSize(width, 55);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 11, 14, 11);
    layout->setSpacing(10);
    layout->addWidget(UiIcon::svg(QStringLiteral("icon-add-icon"), {.color = Theme::current().primaryColor(), .width = 32, .height = 32}));
    auto* text = new QLabel(QStringLiteral("64x64\nPNG or SVG"));
    text->setStyleSheet(QStringLiteral("color: #9B9B9B; font-size: 13px;"));
    // The stretch gives the spare width to the text and so pushes the button to the right end.
    layout->addWidget(text, 1);
    layout->addWidget(
        UiButton::text(std::move(onUpload), QStringLiteral("Upload"), {.key = QStringLiteral("dropdown-popup-upload"), .minWidth = 90}));
    return row;
}

} // namespace

int iconGridColumns(qreal width)
{
    // The cast drops the fraction: a 360 px popup has (360 - 16) / 42.8 = 8.04, so 8 columns, and
    // the minimum of 234 px gives 5. Below the padding the quotient is negative or zero, and max
    // keeps it at 1, so the grid never gets zero columns.
    return std::max(1, static_cast<int>((width - 2 * iconGridPadding) / iconSlotWidth));
}

int colorGridColumns(qreal width)
{
    // At 360 px this gives (360 - 20) / 44 = 7.7, so 7 columns.
    return std::max(1, static_cast<int>((width - 2 * colorGridPadding) / colorSlot));
}

detail::DropdownDescription iconPicker(QList<TouchIcon> icons, std::optional<TouchIcon> icon, IconChanged onChanged, std::optional<qreal> width)
{
    // The popup builder and the press actions share this object, so a colour chosen without an
    // icon is still there when the popup is built again from the same description.
    auto state = std::make_shared<IconPickerState>();
    if (icon) {
        // Recolouring changes the selection in place, so it works on a copy and leaves the
        // caller's icon alone. The chosen colour starts as the icon's own, which a different icon
        // picked next then inherits.
        state->selection = (*icon)->copy();
        state->chosenColor.set((*icon)->color());
    }
    state->onChanged = std::move(onChanged);

    detail::DropdownDescription description;
    description.width = width.value_or(pickerDefaultWidth);
    description.height = fieldHeight;
    description.popupMinWidth = iconPopupMinWidth;
    // The name is fixed here, so a later recolouring of the selection doesn't reach the field. No
    // icon means no name, and the field falls back to the grey hint.
    const std::optional<QString> name = state->selection ? std::optional<QString>((*state->selection)->name()) : std::nullopt;
    description.childBuilder = [name](DropdownController&) -> QWidget* {
        return fieldRow({fieldText(name.value_or(QStringLiteral("Select or upload a icon")), name ? valueColor : hintColor,
            QStringLiteral("dropdown-child-category"))});
    };
    description.popupBuilder = [icons = std::move(icons), state](QSize constraints, DropdownController& controller) -> QWidget* {
        // Turns null when the controller is destroyed, which is why each action tests it before
        // closing.
        QPointer<DropdownController> owner(&controller);
        const int popupWidth = constraints.width();
        const int columns = iconGridColumns(popupWidth);

        QList<QWidget*> iconCells;
        for (qsizetype i = 0; i < icons.size(); ++i) {
            const TouchIcon& offered = icons[i];
            // The cast holds because iconCell creates a ButtonBase; change both together. The mark
            // goes by name, so offered icons that share the current name are all marked.
            auto* cell = static_cast<ButtonBase*>(iconCell(offered, state->selection && (*state->selection)->name() == offered->name()));
            cell->setObjectName(QStringLiteral("dropdown-child-") + QString::number(i));
            // The colour is read at the press, not when the cell is built, so a colour chosen just
            // before in the open popup counts. The offered icon stays unchanged, since a copy is
            // reported.
            cell->setPressAction([owner, state, offered] {
                if (owner)
                    owner->close();
                if (state->onChanged)
                    state->onChanged(offered->copy({.color = state->chosenColor.value()}));
            });
            iconCells << cell;
        }

        // The leading empty entry is the "no colour" cell, which shifts the presets by one: preset
        // 0 sits in cell 1.
        QList<std::optional<QColor>> colors{std::nullopt};
        for (const TouchColor& preset : ColorPreset::all())
            colors << QColor::fromRgba(preset.value);
        QList<QWidget*> colorCells;
        for (qsizetype i = 0; i < colors.size(); ++i) {
            const std::optional<QRgb> value = colors[i] ? std::optional<QRgb>(colors[i]->rgba()) : std::nullopt;
            auto* cell = new detail::SwatchCell(colors[i], false);
            cell->setObjectName(QStringLiteral("dropdown-color-") + QString::number(i));
            // Two empty values compare equal, so cell 0 is marked when no colour is chosen. A
            // colour that is not among the presets marks no cell.
            cell->setMarked(state->chosenColor.value() == value);
            // Moves the mark while the popup stays open, as it does when a colour is pressed
            // without a current icon.
            state->chosenColor.subscribe(cell, [cell, value](const std::optional<QRgb>& chosen) { cell->setMarked(chosen == value); });
            cell->setPressAction([owner, state, value] {
                state->chosenColor.set(value);
                // Without an icon the colour waits for the next one.
                if (!state->selection)
                    return;
                // Compared with the icon's colour, as chosenColor already holds the new value. The
                // result is kept because setColor would make the two equal before the report is
                // decided. Pressing the icon's present colour just closes the popup.
                const bool changed = (*state->selection)->color() != value;
                if (changed)
                    (*state->selection)->setColor(value);
                if (owner)
                    owner->close();
                if (changed && state->onChanged)
                    state->onChanged(state->selection);
            });
            colorCells << cell;
        }

        // Both grids use the same slot, inset and column count, so the colour cells line up under
        // the icon cells. The inset repeats the side margins contained in iconSlotWidth and
        // iconSlotHeight and must change with them.
        const QSizeF iconSlot(iconSlotWidth, iconSlotHeight);
        const QPointF iconInset(3.4, 1);
        return popupColumn(popupWidth,
            {grid(popupWidth, iconCells, columns, iconSlot, iconInset, iconGridPadding, iconGridMinHeight), new Divider(popupWidth),
                grid(popupWidth, colorCells, columns, iconSlot, iconInset, iconGridPadding, iconGridMinHeight), new Divider(popupWidth),
                uploadRow(popupWidth, [owner, state] {
                    // The coroutine gets its own copies of owner and state, and detach lets it run
                    // on after this action returns. The popup stays open until an icon has
                    // arrived.
                    if (owner)
                        detach(uploadIcon(owner, state));
                })});
    };
    return description;
}

detail::DropdownDescription colorPicker(QList<TouchColor> colors, std::optional<TouchColor> color, std::function<void(const TouchColor&)> onChanged,
    std::optional<qreal> width)
{
    detail::DropdownDescription description;
    description.width = width.value_or(pickerDefaultWidth);
    description.height = fieldHeight;
    description.childBuilder = [color](DropdownController&) -> QWidget* {
        if (!color)
            return fieldRow({fieldText(QStringLiteral("Select a color"), hintColor, QStringLiteral("dropdown-child-text"))});
        auto* swatch = new detail::Swatch(QColor::fromRgba(color->value), QSize(24, 16));
        swatch->setObjectName(QStringLiteral("dropdown-child-color"));
        return fieldRow({swatch, fieldText(color->name, valueColor, QStringLiteral("dropdown-child-text"))});
    };
    // One callback shared by the builder and its cells: the builder can run more than once, so it
    // hands out copies of the pointer instead of moving the function away.
    auto picked = std::make_shared<std::function<void(const TouchColor&)>>(std::move(onChanged));
    description.popupBuilder = [colors = std::move(colors), color, picked](QSize constraints, DropdownController& controller) -> QWidget* {
        QPointer<DropdownController> owner(&controller);
        const int popupWidth = constraints.width();
        QList<QWidget*> cells;
        for (qsizetype i = 0; i < colors.size(); ++i) {
            const TouchColor offered = colors[i];
            auto* cell = new detail::SwatchCell(QColor::fromRgba(offered.value), offered.flag.has_value());
            cell->setObjectName(QStringLiteral("dropdown-popup-color-") + QString::number(i));
            // Without a current colour the optional is empty and equals no offered colour, so
            // nothing is marked.
            cell->setMarked(color == offered);
            cell->setPressAction([owner, picked, offered] {
                if (owner)
                    owner->close();
                // The callback may be empty, and calling an empty std::function throws.
                if (*picked)
                    (*picked)(offered);
            });
            cells << cell;
        }
        return grid(popupWidth, cells, colorGridColumns(popupWidth), QSizeF(colorSlot, colorSlot), QPointF(4, 4), colorGridPadding);
    };
    return description;
}

// Unlike the other two pickers it needs a current theme, so the field has no hint, and its width
// is fixed instead of being the caller's choice.
detail::DropdownDescription themePicker(TouchTheme theme, std::function<void(const TouchTheme&)> onChanged, QList<TouchTheme> themes)
{
    detail::DropdownDescription description;
    description.width = themePickerWidth;
    description.height = fieldHeight;
    description.childBuilder = [theme](DropdownController&) -> QWidget* {
        auto* swatch = new detail::Swatch(QColor::fromRgba(theme.color.primary), QSize(12, 12));
        swatch->setObjectName(QStringLiteral("dropdown-child-color"));
        return fieldRow({swatch, fieldText(theme.name, valueColor, QStringLiteral("dropdown-child-text"))});
    };
    auto picked = std::make_shared<std::function<void(const TouchTheme&)>>(std::move(onChanged));
    description.popupBuilder = [theme, themes = std::move(themes), picked](QSize constraints, DropdownController& controller) -> QWidget* {
        QPointer<DropdownController> owner(&controller);
        const int popupWidth = constraints.width();
        QList<QWidget*> rows;
        for (qsizetype i = 0; i < themes.size(); ++i) {
            const TouchTheme offered = themes[i];
            const QString index = QString::number(i);
            auto* row = new ButtonBase;
            row->setObjectName(QStringLiteral("dropdown-theme-picker-item-") + index);
            row->setFocusPolicy(Qt::NoFocus);
            row->setFixedSize(popupWidth, themeRowHeight);
            // The fill is decided when the popup is built, against the theme captured with the
            // description; a pick does not move it.
            row->setLook(detail::pickerCellLook(offered == theme));
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(20, 0, 20, 0);
            layout->setSpacing(10);
            auto* swatch = new detail::Swatch(QColor::fromRgba(offered.color.primary), QSize(12, 12));
            swatch->setObjectName(QStringLiteral("dropdown-popup-color-") + index);
            // The swatch and the name let the mouse through, so the row reacts to a press across
            // its whole width.
            swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
            FadingLabel* name = fieldText(offered.name, Qt::white, QStringLiteral("dropdown-popup-text-") + index);
            name->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout->addWidget(swatch, 0, Qt::AlignVCenter);
            layout->addWidget(name, 1, Qt::AlignVCenter);
            row->setPressAction([owner, picked, offered] {
                if (owner)
                    owner->close();
                if (*picked)
                    (*picked)(offered);
            });
            rows << row;
        }
        // Rows of fixed height without gaps: four themes make a popup 4 * 32 = 128 px high.
        return popupColumn(popupWidth, rows);
    };
    return description;
}

} // namespace panel::UiDropdown
