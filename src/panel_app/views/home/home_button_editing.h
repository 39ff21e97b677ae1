#pragma once

#include "panel_app/domain/value/touch_button_type.h"

#include <functional>
#include <memory>

namespace panel {

class HomeLogic;
class TouchLayout;
class TouchLayoutElement;

// Adding, editing, copying, pasting, moving and deleting the buttons of the
// current page, for the home controller; it holds the copied button.
// The editors hand a new record back on Save; the callbacks act on the page
// as it is then, and drop the record when its cell has gone.
class HomeButtonEditing {
public:
    explicit HomeButtonEditing(HomeLogic& home);
    ~HomeButtonEditing();
    HomeButtonEditing(const HomeButtonEditing&) = delete;
    HomeButtonEditing& operator=(const HomeButtonEditing&) = delete;

    // Runs once the editor's Save has put the new button into `element` of `layout`.
    using ButtonSaved = std::function<void(TouchLayout& layout, const std::shared_ptr<TouchLayoutElement>& element)>;
    // Opens the editor of a new button of `type` for `element`, or for the
    // current page's first empty element when none is given; its Save puts
    // the button into that element, then runs `onSaved`. Hides the add
    // panel first; refuses (with an alert) a page without room and an
    // all-in-one button the page can't take.
    void onTouchButtonAdd(TouchButtonType type, std::shared_ptr<TouchLayoutElement> element = nullptr, ButtonSaved onSaved = {});
    // The add control of an empty cell: the kind picker, then the editor.
    void onTouchButtonWillAdd(const std::shared_ptr<TouchLayoutElement>& element);
    // The edit control of a cell: the editor on its button.
    void onTouchButtonEdit(const std::shared_ptr<TouchLayoutElement>& element);
    void onTouchButtonDelete(const std::shared_ptr<TouchLayoutElement>& element);
    void onTouchButtonCopy(const std::shared_ptr<TouchLayoutElement>& element);
    void onTouchButtonWillPaste(const std::shared_ptr<TouchLayoutElement>& element);
    void onTouchButtonShapeWillTransform(const std::shared_ptr<TouchLayoutElement>& element);
    // A button dragged onto another cell in edit mode.
    void onLayoutElementSwap(std::shared_ptr<TouchLayoutElement> first, std::shared_ptr<TouchLayoutElement> second);

    bool buttonPasteEnabled() const;
    // A configuration put in place forgets the button copied from the last one.
    void forgetCopiedButton();

private:
    // The copied button's stored form; its JSON stays out of this header.
    struct Clipboard;

    HomeLogic& m_home;
    std::unique_ptr<Clipboard> m_clipboard;
};

} // namespace panel
