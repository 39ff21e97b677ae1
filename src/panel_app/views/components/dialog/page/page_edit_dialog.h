#pragma once

#include "panel_app/domain/value/touch_layout_type.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace panel {

class TouchPage;

// Receives the new page when one is added, none when a page was edited.
using PageSaved = std::function<void(std::shared_ptr<TouchPage> page)>;

struct PageEditDialogOptions {
    std::shared_ptr<TouchPage> page;     // the page to edit; none: add one
    std::optional<TouchLayoutType> type; // the layout of the page to add
};

// The page dialog. Adding builds a new page of the layout preset of `type`
// with empty names; Save hands it to `onSave`, except a Slide Layout page,
// which goes through the special matrix buttons wizard first: only the page
// that the wizard completes reaches `onSave`. Editing writes into `page` and
// calls `onSave` with none. Cancel and the close button call nothing.
void showPageEditDialog(PageSaved onSave, PageEditDialogOptions options);

namespace PageEditDialog {
// "Edit Layout" without a type; else "Add " + the layout's label + " Layout".
QString title(std::optional<TouchLayoutType> type);
} // namespace PageEditDialog

} // namespace panel
