/*
 * Drives the icon, colour and theme pickers with clicks in a shown window and checks what their
 * popups hold and what they report. A test builds a description with UiDropdown, places it in a
 * Dropdown, opens the popup through its anchor, then clicks a cell found by an object name that
 * ends in the cell's index. Callbacks append to a list, so a test sees how often the owner was
 * told as well as what it was told. File dialogs are replaced by scripted ones for the length of a
 * test, and their answer has to be set before the upload button is clicked.
 */
#include "views/components/form/form_test.h"

#include "panel_app/domain/color_preset.h"
#include "panel_app/domain/theme_preset.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/fading_label.h"
#include "panel_app/views/components/form/picker_cells.h"
#include "panel_app/views/components/form/ui_dropdown_pickers.h"

#include "support/files.h"
#include "support/scripted_file_dialogs.h"

namespace panel::test {
namespace {

using panel::detail::Dropdown;
using panel::detail::SwatchCell;

// The names tell the icons apart, not the drawings: the radius is 4 + i % 8, so icon 0 has 4, icon
// 7 has 11 and icon 8 has 4 again. The largest, 11, still fits the 24 by 24 box around its centre
// at 12.
QList<TouchIcon> sampleIcons(int count)
{
    QList<TouchIcon> icons;
    for (int i = 0; i < count; ++i) {
        icons << TouchIcon(SvgTouchIcon(QStringLiteral("Icon %1").arg(i),
            QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><circle cx=\"12\" cy=\"12\" r=\"%1\"/></svg>")
                .arg(4 + i % 8)));
    }
    return icons;
}

class PickersTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        dialogs = ScriptedFileDialogs::install();
    }
    void TearDown() override
    {
        // The dialogs are installed through a static function, not on an object of the test, so
        // they have to be taken out here or the next test would meet them.
        FileDialogs::install(nullptr);
        FormTest::TearDown();
    }

    // Without `width` the popup opens 360 wide. The callback stores the optional as it comes, so a
    // report without an icon would still count as an entry in `iconChanges`.
    Dropdown* iconPicker(std::optional<TouchIcon> icon, std::optional<qreal> width = std::nullopt)
    {
        return place(new Dropdown(UiDropdown::iconPicker(
            icons, std::move(icon), [this](std::optional<TouchIcon> changed) { iconChanges << changed; }, width)));
    }

    // Toggles by a real click, so the dropdown has to be closed on entry. The returned popup
    // belongs to this opening; after closing and opening again, take the pointer anew.
    QWidget* open(Dropdown* dropdown)
    {
        click(dropdown->anchor());
        EXPECT_TRUE(dropdown->isOpen());
        return dropdown->controller().popup();
    }

    // Looks for the category label first and for the plain text label only if there is none. The
    // text returned when both are missing makes a failed comparison readable instead of crashing
    // on a null label.
    static QString fieldText(const Dropdown* dropdown)
    {
        auto* label = byKey<FadingLabel>(dropdown, QStringLiteral("dropdown-child-category"));
        if (!label)
            label = byKey<FadingLabel>(dropdown, QStringLiteral("dropdown-child-text"));
        return label ? label->text() : QStringLiteral("(no label)");
    }

    QList<TouchIcon> icons = sampleIcons(10);
    QList<std::optional<TouchIcon>> iconChanges;
    std::shared_ptr<ScriptedFileDialogs> dialogs;
};

// The 360 and 300 rows are the widths at which the popups below are opened: 360 gives the seven
// colours a row of the colour picker, 300 the six a row of the narrow icon picker. Widths of 50
// and 0 still give one column.
TEST_F(PickersTest, GridColumnsFollowTheWidthAndNeverReachZero)
{
    struct Case {
        qreal width;
        int iconColumns;
        int colorColumns;
    };
    for (const Case c : {Case{360, 8, 7}, Case{300, 6, 6}, Case{234, 5, 4}, Case{50, 1, 1}, Case{0, 1, 1}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(UiDropdown::iconGridColumns(c.width), c.iconColumns);
        EXPECT_EQ(UiDropdown::colorGridColumns(c.width), c.colorColumns);
    }
}

TEST_F(PickersTest, IconPickerColourFirstThenIconGivesOneRecolouredCopy)
{
    Dropdown* picker = iconPicker(std::nullopt);
    EXPECT_EQ(fieldText(picker), QStringLiteral("Select or upload a icon"));
    QWidget* popup = open(picker);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->width(), 360);
    // Cell 0 stands for "no colour" and is marked while no colour is chosen. The presets follow
    // it, so cell n shows preset n - 1.
    auto* none = byKey<SwatchCell>(popup, QStringLiteral("dropdown-color-0"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isMarked());
    EXPECT_FALSE(none->color());

    // Index 2 here and cell 3 below are the same colour, because cell 0 is taken by "no colour".
    const TouchColor third = ColorPreset::all()[2];
    auto* cell = byKey<SwatchCell>(popup, QStringLiteral("dropdown-color-3"));
    click(cell);
    // No icon yet: the colour waits, the popup stays.
    EXPECT_TRUE(picker->isOpen());
    EXPECT_TRUE(cell->isMarked());
    EXPECT_FALSE(none->isMarked());
    EXPECT_TRUE(iconChanges.isEmpty());

    // The icon completes the choice: the popup closes and the waiting colour arrives together with
    // the icon in a single report.
    click(byKey(popup, QStringLiteral("dropdown-child-4")));
    EXPECT_FALSE(picker->isOpen());
    ASSERT_EQ(iconChanges.size(), 1);
    ASSERT_TRUE(iconChanges[0]);
    EXPECT_EQ((*iconChanges[0])->name(), QStringLiteral("Icon 4"));
    EXPECT_EQ((*iconChanges[0])->color(), third.value);
    // A copy: the offered icon keeps no colour.
    EXPECT_FALSE(icons[4]->color());
}

TEST_F(PickersTest, IconPickerRecoloursTheCurrentIcon)
{
    const QList<TouchColor> presets = ColorPreset::all();
    // A coloured copy of an offered icon. The picker still has to recognise it as entry 1, which
    // the dark fill of that entry shows below.
    TouchIcon current = icons[1]->copy({.color = presets[0].value});
    Dropdown* picker = iconPicker(current);
    EXPECT_EQ(fieldText(picker), QStringLiteral("Icon 1"));

    QWidget* popup = open(picker);
    auto* selected = byKey<ButtonBase>(popup, QStringLiteral("dropdown-child-1"));
    EXPECT_EQ(selected->look().fill, QColor(0xFF4A4A4Au));
    EXPECT_EQ(byKey<ButtonBase>(popup, QStringLiteral("dropdown-child-2"))->look().fill, QColor(Qt::transparent));
    EXPECT_TRUE(byKey<SwatchCell>(popup, QStringLiteral("dropdown-color-1"))->isMarked());
    // The colour it has already: nothing to tell, the popup closes.
    click(byKey(popup, QStringLiteral("dropdown-color-1")));
    EXPECT_FALSE(picker->isOpen());
    EXPECT_TRUE(iconChanges.isEmpty());

    struct Case {
        int cell;
        std::optional<QRgb> color;
    };
    // With an icon already chosen, a colour alone is a complete choice and is reported at once.
    // Cell 4 gives preset 3; cell 0 takes the colour away.
    for (const Case c : {Case{4, presets[3].value}, Case{0, std::nullopt}}) {
        SCOPED_TRACE(c.cell);
        iconChanges.clear();
        // Describes the picker afresh from `current`, so that both cases start with preset 0 and
        // neither builds on the pick before it.
        picker->setDescription(UiDropdown::iconPicker(icons, current, [this](std::optional<TouchIcon> changed) { iconChanges << changed; }));
        popup = open(picker);
        click(byKey(popup, QStringLiteral("dropdown-color-") + QString::number(c.cell)));
        EXPECT_FALSE(picker->isOpen());
        ASSERT_EQ(iconChanges.size(), 1);
        // Removing the colour still reports an icon, one without a colour, and not an empty
        // optional.
        ASSERT_TRUE(iconChanges[0]);
        EXPECT_EQ((*iconChanges[0])->name(), QStringLiteral("Icon 1"));
        EXPECT_EQ((*iconChanges[0])->color(), c.color);
    }
    // The owner's icon is not changed behind its back.
    EXPECT_EQ(current->color(), presets[0].value);
}

TEST_F(PickersTest, IconPickerUploadsInTheChosenColour)
{
    const QString file = tempPath(QStringLiteral("mine.svg"));
    writeFile(file, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\"/></svg>");
    Dropdown* picker = iconPicker(std::nullopt);
    QWidget* popup = open(picker);
    click(byKey(popup, QStringLiteral("dropdown-color-2")));

    // An answer without a file: the upload comes to nothing, the popup stays open and the owner
    // hears nothing.
    dialogs->answerOpen({});
    click(byKey(popup, QStringLiteral("dropdown-popup-upload")));
    // The dialog is asked for after the click has returned, so the request has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return dialogs->openRequests().size() == 1; }));
    // That nothing is reported can't be waited for; the extra time lets a late report arrive and
    // fail the checks below.
    processEventsFor(50ms);
    EXPECT_TRUE(picker->isOpen());
    EXPECT_TRUE(iconChanges.isEmpty());

    dialogs->answerOpen({file});
    // Cell 2 is not clicked again: the colour chosen before the first attempt has to survive it
    // and end up on the uploaded icon, as preset 1.
    click(byKey(picker->controller().popup(), QStringLiteral("dropdown-popup-upload")));
    ASSERT_TRUE(waitUntil([&] { return !iconChanges.isEmpty(); }));
    EXPECT_FALSE(picker->isOpen());
    ASSERT_TRUE(iconChanges[0]);
    // The uploaded icon gets this fixed name, not one made from mine.svg.
    EXPECT_EQ((*iconChanges[0])->name(), QStringLiteral("Customized"));
    EXPECT_EQ((*iconChanges[0])->color(), ColorPreset::all()[1].value);
}

TEST_F(PickersTest, NarrowIconPickerWrapsItsColourGrid)
{
    Dropdown* picker = iconPicker(std::nullopt, 300);
    QWidget* popup = open(picker);
    EXPECT_EQ(popup->width(), 300);
    // Positions are mapped to the popup, so cells can be compared even if they don't share a
    // direct parent.
    const auto top = [&](int i) { return byKey(popup, QStringLiteral("dropdown-color-") + QString::number(i))->mapTo(popup, QPoint()).y(); };
    const auto left = [&](int i) { return byKey(popup, QStringLiteral("dropdown-color-") + QString::number(i))->mapTo(popup, QPoint()).x(); };
    // Six a row: cells 0, 6 and 12 begin the three rows.
    EXPECT_EQ(top(5), top(0));
    EXPECT_GT(top(6), top(5));
    EXPECT_EQ(left(6), left(0));
    EXPECT_GT(top(12), top(11));
    EXPECT_EQ(left(12), left(0));
    EXPECT_TRUE(byKey(popup, QStringLiteral("dropdown-color-12"))->isVisible());
    // Ten icons in rows of six.
    EXPECT_EQ(byKey(popup, QStringLiteral("dropdown-child-6"))->mapTo(popup, QPoint()).x(),
        byKey(popup, QStringLiteral("dropdown-child-0"))->mapTo(popup, QPoint()).x());
}

// This picker has no "no colour" cell: cell i is colors[i], without the shift by one of the icon
// picker, and its keys have their own prefix.
TEST_F(PickersTest, ColourPickerMarksSideLightColoursAndTheCurrentOne)
{
    const QList<TouchColor> colors = ColorPreset::all();
    QList<TouchColor> picks;
    const auto build = [&](std::optional<TouchColor> current) {
        return UiDropdown::colorPicker(colors, current, [&picks](const TouchColor& color) { picks << color; });
    };
    auto* picker = place(new Dropdown(build(std::nullopt)));
    EXPECT_EQ(fieldText(picker), QStringLiteral("Select a color"));
    EXPECT_EQ(byKey(picker, QStringLiteral("dropdown-child-color")), nullptr);
    // A new description with a current colour adds the swatch beside the text; without a colour it
    // didn't exist at all.
    picker->setDescription(build(colors[1]));
    EXPECT_EQ(fieldText(picker), colors[1].name);
    ASSERT_NE(byKey(picker, QStringLiteral("dropdown-child-color")), nullptr);
    EXPECT_EQ(byKey(picker, QStringLiteral("dropdown-child-color"))->size(), QSize(24, 16));

    QWidget* popup = open(picker);
    EXPECT_EQ(popup->width(), 360);
    for (qsizetype i = 0; i < colors.size(); ++i) {
        auto* cell = byKey<SwatchCell>(popup, QStringLiteral("dropdown-popup-color-") + QString::number(i));
        ASSERT_NE(cell, nullptr);
        // The mark beside a colour depends only on whether its flag is set, not on the flag's
        // value.
        EXPECT_EQ(cell->showsLed(), colors[i].flag.has_value()) << colors[i].name.toStdString();
        EXPECT_EQ(cell->isMarked(), i == 1);
        EXPECT_EQ(cell->look().fill, i == 1 ? QColor(0xFF4A4A4Au) : QColor(Qt::transparent));
    }
    // Seven a row.
    EXPECT_GT(byKey(popup, QStringLiteral("dropdown-popup-color-7"))->y(), byKey(popup, QStringLiteral("dropdown-popup-color-6"))->y());
    click(byKey(popup, QStringLiteral("dropdown-popup-color-5")));
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(picks, QList<TouchColor>{colors[5]});
}

TEST_F(PickersTest, ThemePickerListsEveryThemeWithoutScrolling)
{
    const QList<TouchTheme> themes = ThemePreset::all();
    // Stops here if the number of themes changes, since the popup height and the loop below are
    // written for eight.
    ASSERT_EQ(themes.size(), 8);
    QList<TouchTheme> picks;
    auto* picker = place(new Dropdown(UiDropdown::themePicker(
        themes[3], [&picks](const TouchTheme& theme) { picks << theme; }, themes)));
    EXPECT_EQ(picker->anchor()->size(), QSize(120, 32));
    EXPECT_EQ(fieldText(picker), themes[3].name);
    EXPECT_EQ(byKey(picker, QStringLiteral("dropdown-child-color"))->size(), QSize(12, 12));

    QWidget* popup = open(picker);
    // 256 is eight rows of 32, so the popup is exactly as high as its list, and as wide as the
    // anchor.
    EXPECT_EQ(popup->size(), QSize(120, 256));
    for (int i = 0; i < 8; ++i) {
        const QString index = QString::number(i);
        auto* row = byKey<ButtonBase>(popup, QStringLiteral("dropdown-theme-picker-item-") + index);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->look().fill, i == 3 ? QColor(0xFF4A4A4Au) : QColor(Qt::transparent));
        // Text and swatch are searched inside their row, which also proves that they belong to it.
        EXPECT_EQ(byKey<FadingLabel>(row, QStringLiteral("dropdown-popup-text-") + index)->text(), themes[i].name);
        EXPECT_NE(byKey(row, QStringLiteral("dropdown-popup-color-") + index), nullptr);
    }
    click(byKey(popup, QStringLiteral("dropdown-theme-picker-item-6")));
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(picks, QList<TouchTheme>{themes[6]});
}

} // namespace
} // namespace panel::test
