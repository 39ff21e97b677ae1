/*
 * Checks the ready-made touch layouts against literal coordinates, so a shifted cell, a changed
 * count or a reordered grid fails here. Expected rectangles are either written out or built from
 * column and row edges, then compared as lists with those taken from the layout's elements, which
 * makes element order part of the check. The later tests cover what callers rely on when they fill
 * or edit a layout: each call yields its own elements, and a builder receives the row and column
 * of the cell it fills.
 */
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/layout_preset.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

QList<TouchRect> rectanglesOf(const TouchLayout& layout)
{
    QList<TouchRect> rectangles;
    for (const auto& element : layout.elements)
        rectangles << element->position;
    return rectangles;
}

// Row-major rectangles of a grid given its column and row edges.
QList<TouchRect> gridOf(QList<std::pair<double, double>> columns, QList<std::pair<double, double>> rows)
{
    QList<TouchRect> rectangles;
    // Rows run outermost, so a cell's index is row * column count + column; swapping the loops
    // would give the same rectangles in an order the comparison rejects.
    for (const auto& [top, bottom] : rows) {
        for (const auto& [left, right] : columns)
            rectangles << TouchRect{left, top, right, bottom};
    }
    return rectangles;
}

TEST(LayoutPresetTest, EveryPresetHasItsExactRectangles)
{
    struct Case {
        TouchLayoutType type;
        QList<TouchRect> rectangles;
        // Cases that leave this out expect `normal`; only specific2xN names another value.
        TouchLayoutPositionType positionType = TouchLayoutPositionType::normal;
    };
    for (const Case& c : {
             Case{TouchLayoutType::uniform2x2, {{94, 98, 442, 362}, {478, 98, 826, 362}, {94, 398, 442, 662}, {478, 398, 826, 662}}},
             Case{TouchLayoutType::uniform3x3, gridOf({{94, 314}, {350, 570}, {606, 826}}, {{99, 259}, {301, 461}, {503, 663}})},
             Case{TouchLayoutType::uniform3x4, gridOf({{30, 230}, {250, 450}, {470, 670}, {690, 890}}, {{139, 289}, {309, 459}, {479, 629}})},
             Case{TouchLayoutType::specific4x3, gridOf({{94, 314}, {350, 570}, {606, 826}}, {{98, 254}, {286, 442}, {474, 552}, {584, 662}})},
             Case{TouchLayoutType::specific2xN, {{94, 98, 314, 176}, {350, 98, 570, 176}}, TouchLayoutPositionType::matrix},
         }) {
        const std::shared_ptr<TouchLayout> layout = LayoutPreset::forType(c.type);
        EXPECT_EQ(rectanglesOf(*layout), c.rectangles) << enumName(c.type).toStdString();
        EXPECT_EQ(layout->type, c.positionType);
        EXPECT_EQ(layout->sourcePerCount, 6);
        EXPECT_EQ(layout->sinkPerCount, 6);
        EXPECT_EQ(layout->sourceButtonCount, 0);
        EXPECT_EQ(layout->sinkButtonCount, 0);
        for (const auto& element : layout->elements) {
            EXPECT_EQ(element->shape, TouchButtonShape::entire);
            EXPECT_FALSE(element->button) << "new pages start empty";
            // Kept whole: a range over a member of a temporary reads it after it is gone.
            const Json json = element->toJson();
            // Whole-numbered sides must still be floating point in the JSON: 94 is written as
            // 94.0, not 94.
            for (const Json& side : json["position"])
                EXPECT_TRUE(side.is_number_float());
        }
    }
    // Row-major indexes: with four columns, 4 is row 1, column 0; with three columns, 6 is row 2,
    // column 0 and 11 is row 3, column 2.
    EXPECT_EQ(LayoutPreset::uniform3x4()->elements[4]->position, (TouchRect{30, 309, 230, 459}));
    EXPECT_EQ(LayoutPreset::specific4x3()->elements[6]->position, (TouchRect{94, 474, 314, 552}));
    EXPECT_EQ(LayoutPreset::specific4x3()->elements[11]->position, (TouchRect{606, 584, 826, 662}));
    EXPECT_EQ(JsonText::dump(LayoutPreset::uniform2x2()->elements[0]->toJson()["position"]), QByteArray("[94.0,98.0,442.0,362.0]"));
}

TEST(LayoutPresetTest, TwoCallsShareNoElement)
{
    const auto first = LayoutPreset::uniform2x2();
    const auto second = LayoutPreset::uniform2x2();
    EXPECT_NE(first.get(), second.get());
    for (qsizetype i = 0; i < first->elements.size(); ++i)
        EXPECT_NE(first->elements[i].get(), second->elements[i].get());
    // Distinct pointers are not the whole promise: an edit to one layout must leave the other's
    // coordinates as they were.
    first->elements[0]->position.left = 0;
    EXPECT_EQ(second->elements[0]->position.left, 94);
}

TEST(LayoutPresetTest, AButtonBuilderFillsCellsByRowAndColumn)
{
    // Rows and columns are counted from zero, and a null result leaves the cell without a button.
    const auto layout = LayoutPreset::specific4x3({.buttonBuilder = [](int row, int column) -> std::shared_ptr<ITouchButton> {
        if (row == 3 && column == 1)
            return std::make_shared<SetOnlyTouchButton>();
        return nullptr;
    }});
    // Row 3, column 1 in three columns is 3 * 3 + 1 = 10, so that element alone holds a button.
    for (qsizetype i = 0; i < layout->elements.size(); ++i)
        EXPECT_EQ(bool(layout->elements[i]->button), i == 10) << i;
}

} // namespace
} // namespace panel
