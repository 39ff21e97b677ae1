#pragma once

#include "panel_app/domain/json/json_fwd.h"

#include <QString>

#include <memory>
#include <optional>

namespace panel {

class ITouchButton;
class TouchLayout;
class TouchLayoutElement;

// The editing operations on the cells of one page that need no dialog. Each
// works on the page's layout records in place; the caller runs it through
// the configuration's editPage, which tells the screens, and asks for the
// confirmations before.

// Exchanges the buttons of two different elements (true), leaving their
// rectangles, shapes and the all-in-one members as they are. When one of
// them holds an all-in-one button and the other is one of its members, that
// member's entries and delays are dropped: the all-in-one button would
// otherwise run itself.
bool swapElementButtons(const std::shared_ptr<TouchLayoutElement>& first, const std::shared_ptr<TouchLayoutElement>& second);

// Empties the element and keeps the page's all-in-one button consistent:
// with three eligible buttons or fewer left before the deletion (the deleted
// one and the all-in-one button counted) every all-in-one button of the page
// goes too; with more, the element's member entry and its delay are dropped.
// An all-in-one button goes alone, its members stay. Logs the deletion.
// Returns the deleted button; null for an empty element (nothing changes).
std::shared_ptr<ITouchButton> deleteElementButton(TouchLayout& layout, TouchLayoutElement& element);

// The clipboard after copying the element: its button's JSON form, none for
// an empty cell.
std::optional<Json> copyElementButton(const TouchLayoutElement& element);

// Whether the workspace offers pasting.
bool buttonPasteEnabled(bool editable, const std::optional<Json>& clipboard);

// Puts a new button built from the clipboard into the element, replacing
// any button there; every paste gives an independent button, a source or
// sink a new id of its own (two buttons sharing one would share routing and
// saved bindings). On a page with an all-in-one button the element joins its
// members with delay 0, unless the new button is an all-in-one button, a
// press & release button, or the cell already is a member. Returns the new
// button; null when the clipboard holds none (nothing changes).
std::shared_ptr<ITouchButton> pasteButton(TouchLayout& layout, const std::shared_ptr<TouchLayoutElement>& element, const Json& clipboard);

// The exception toast's text when a cell can't be split or merged.
QString shapeTransformFailure();

// Splits a whole cell into its left half (with the button) and an empty
// right half, or merges a half with the other half next to it into a whole
// cell (with the button). The element is replaced by a new one at its index;
// a member entry of the page's all-in-one button follows to the new
// rectangle. Fails, changing nothing, with shapeTransformFailure() when the
// element is not on the page, the other half is missing or of the wrong
// shape, or the other half holds a button (merging would lose it).
// `element` is taken by value: the caller's pointer may sit in the very list
// that changes.
std::optional<QString> transformElementShape(TouchLayout& layout, std::shared_ptr<TouchLayoutElement> element);

} // namespace panel
