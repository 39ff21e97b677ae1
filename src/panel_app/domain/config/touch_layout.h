#pragma once

#include "panel_app/domain/json/json_fwd.h"
#include "panel_app/domain/value/touch_layout_position_type.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace panel {

class TouchLayoutElement;

struct TouchLayoutOptions {
    QList<std::shared_ptr<TouchLayoutElement>> elements;
    TouchLayoutPositionType type = TouchLayoutPositionType::normal;
    int sourcePerCount = 6;
    int sinkPerCount = 6;
    int sourceButtonCount = 0;
    int sinkButtonCount = 0;
};

// A page's cells and how they are drawn. On a `matrix` (Slide Layout) page
// the first `sourceButtonCount` elements hold the source buttons and the
// elements after them the sink buttons (`sinkButtonCount` of them, when the
// file is consistent); grid pages keep both counts at 0.
class TouchLayout {
public:
    using Options = TouchLayoutOptions;
    // The element at (row, column) of a grid.
    using ElementBuilder = std::function<std::shared_ptr<TouchLayoutElement>(int row, int column)>;

    explicit TouchLayout(Options options = {});
    TouchLayout(const TouchLayout&) = delete;
    TouchLayout& operator=(const TouchLayout&) = delete;

    // A `normal` layout with the default counts whose elements are
    // builder(row, column), row by row from 0 and, within a row, column by
    // column from 0.
    static std::shared_ptr<TouchLayout> grid(int columns, const ElementBuilder& builder, int rows);

    QList<std::shared_ptr<TouchLayoutElement>> elements; // in the order of their creation
    TouchLayoutPositionType type;
    int sourcePerCount; // source buttons per page of the source list
    int sinkPerCount;   // sink buttons per page of the sink list
    int sourceButtonCount;
    int sinkButtonCount;

    // The source elements of a matrix page (the source count kept within the
    // elements there are: a file may say more than it holds) and the sink
    // elements, all those after the sources.
    QList<std::shared_ptr<TouchLayoutElement>> sourceElements() const;
    QList<std::shared_ptr<TouchLayoutElement>> sinkElements() const;

    // {"elements", "type", "sourcePerCount", "sinkPerCount",
    //  "sourceButtonCount", "sinkButtonCount"}.
    Json toJson() const;
    // "type" never fails: only the text "matrix" gives `matrix`. Missing or
    // null counts give 6, 6, 0 and 0.
    static std::shared_ptr<TouchLayout> fromJson(const Json& json, const QString& context = {});
};

} // namespace panel
