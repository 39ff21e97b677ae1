#pragma once

#include "panel_app/domain/json/json_fwd.h"

#include <QString>

#include <memory>

namespace panel {

class TouchLayout;
struct TouchTab;

struct TouchPageOptions {
    QString friendlyName;
    std::shared_ptr<TouchTab> tab;       // null: an empty tab
    std::shared_ptr<TouchLayout> layout; // null: an empty layout
};

// One page of the panel. Pages are shared objects: views, the home
// controller and editors hold the same page, and an edit lands in it with
// copyInstance so that every holder sees it.
class TouchPage {
public:
    using Options = TouchPageOptions;

    explicit TouchPage(Options options = {});
    TouchPage(const TouchPage&) = delete;
    TouchPage& operator=(const TouchPage&) = delete;

    QString friendlyName; // the title drawn at the top left of the page
    std::shared_ptr<TouchTab> tab;
    std::shared_ptr<TouchLayout> layout;

    // Takes the friendly name, tab and layout of `other`: the same objects,
    // not copies. This page stays the same object.
    void copyInstance(const TouchPage& other);

    // An independent copy through the JSON form: no tab, layout, element or
    // button object is shared, buttons keep their ids, run-time state is empty.
    std::shared_ptr<TouchPage> copy() const;

    // {"friendlyName", "tab", "layout"}.
    Json toJson() const;
    // "tab" and "layout" are required objects.
    static std::shared_ptr<TouchPage> fromJson(const Json& json, const QString& context = {});
};

} // namespace panel
