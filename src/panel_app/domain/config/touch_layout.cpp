/*
 * Keeps the cells of a page in one ordered list, splits that list into sources and sinks, and
 * reads and writes it as JSON. In JSON, the members of an all-in-one button are records of their
 * own, even where they stand for cells of the same page. After reading, takeCellsAsMembers ties
 * them together again by position, so that a cell and the member it stands for are one object.
 */
#include "panel_app/domain/config/touch_layout.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/config/all_in_one_cells.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/json/json_enum.h"

#include <algorithm>
#include <array>
#include <map>

namespace panel {

void takeCellsAsMembers(const QList<std::shared_ptr<TouchLayoutElement>>& elements)
{
    using Sides = std::array<double, 4>;
    // The key is the four sides compared exactly, without tolerance: a member whose right side is
    // 100.5 does not find a cell that ends at 100.0.
    std::map<Sides, std::shared_ptr<TouchLayoutElement>> cells;
    // The all-in-one buttons are gathered first and resolved in a second pass, since a member may
    // stand for a cell that comes later in the list.
    QList<AllInOneTouchButton*> allInOnes;
    for (const std::shared_ptr<TouchLayoutElement>& element : elements) {
        if (!element)
            continue;
        if (auto* allInOne = dynamic_cast<AllInOneTouchButton*>(element->button.get()))
            allInOnes << allInOne;
        const TouchRect& p = element->position;
        // When two cells have the same four sides, the first in the list is kept and the later one
        // is never taken as a member.
        cells.try_emplace(Sides{p.left, p.top, p.right, p.bottom}, element);
    }
    for (AllInOneTouchButton* allInOne : allInOnes) {
        for (std::shared_ptr<TouchLayoutElement>& member : allInOne->touchLayoutElements) {
            if (!member)
                continue;
            const TouchRect& p = member->position;
            const auto cell = cells.find(Sides{p.left, p.top, p.right, p.bottom});
            // A cell with an all-in-one button is not taken. A member that covers the same area as
            // its own all-in-one button would otherwise become that cell, and the button would
            // hold itself: its shared pointers would never be released, and writing it would not
            // end.
            if (cell != cells.end() && !dynamic_cast<AllInOneTouchButton*>(cell->second->button.get()))
                member = cell->second;
        }
    }
}

TouchLayout::TouchLayout(Options options)
    : elements(std::move(options.elements))
    , type(options.type)
    , sourcePerCount(options.sourcePerCount)
    , sinkPerCount(options.sinkPerCount)
    , sourceButtonCount(options.sourceButtonCount)
    , sinkButtonCount(options.sinkButtonCount)
{
}

// The element at (row, column) lands at index row * columns + column: with 3 columns, row 1 and
// column 2 give index 5. Zero or fewer rows or columns give an empty layout.
std::shared_ptr<TouchLayout> TouchLayout::grid(int columns, const ElementBuilder& builder, int rows)
{
    auto layout = std::make_shared<TouchLayout>();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            layout->elements << builder(row, column);
    }
    return layout;
}

QList<std::shared_ptr<TouchLayoutElement>> TouchLayout::sourceElements() const
{
    // With 5 elements, a stored count of 8 gives all 5 and a count of -1 gives none.
    return elements.mid(0, std::clamp<qsizetype>(sourceButtonCount, 0, elements.size()));
}

// The same clamp as in sourceElements puts each element in exactly one of the two lists: with 7
// elements and a source count of 3, the sources are 0 to 2 and the sinks 3 to 6.
QList<std::shared_ptr<TouchLayoutElement>> TouchLayout::sinkElements() const
{
    // Every element after the sources, whatever the stored sink count says:
    // a sink the count leaves out would be in the file but never shown.
    return elements.mid(std::clamp<qsizetype>(sourceButtonCount, 0, elements.size()));
}

Json TouchLayout::toJson() const
{
    Json json = Json::object();
    json["elements"] = recordsToJson(elements);
    json["type"] = panel::toJson(type);
    json["sourcePerCount"] = sourcePerCount;
    json["sinkPerCount"] = sinkPerCount;
    json["sourceButtonCount"] = sourceButtonCount;
    json["sinkButtonCount"] = sinkButtonCount;
    return json;
}

std::shared_ptr<TouchLayout> TouchLayout::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader r(json, context);
    ConfigLimits::checkSizes(r, {"elements"}, ConfigLimits::maxElementsPerPage);
    QList<std::shared_ptr<TouchLayoutElement>> elements;
    r.forEachItem("elements", [&](const Json& item, const QString& itemContext) { elements << TouchLayoutElement::fromJson(item, itemContext); });
    // Kept for as long as the configuration is open: without the room the
    // appends left for more.
    elements.squeeze();
    // Needs the complete list, and works on the elements themselves before the list moves into the
    // layout.
    takeCellsAsMembers(elements);
    const Options defaults;
    return std::make_shared<TouchLayout>(Options{
        .elements = std::move(elements),
        .type = readTouchLayoutPositionType(r),
        .sourcePerCount = static_cast<int>(r.intOr("sourcePerCount", defaults.sourcePerCount)),
        .sinkPerCount = static_cast<int>(r.intOr("sinkPerCount", defaults.sinkPerCount)),
        .sourceButtonCount = static_cast<int>(r.intOr("sourceButtonCount", defaults.sourceButtonCount)),
        .sinkButtonCount = static_cast<int>(r.intOr("sinkButtonCount", defaults.sinkButtonCount)),
    });
}

} // namespace panel
