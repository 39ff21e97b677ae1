#pragma once

#include "panel_app/domain/touch_icon.h"
#include "panel_app/views/components/dialog/ui_dialog_content.h"
#include "panel_app/views/components/internal/editor_state.h"

#include <functional>
#include <memory>
#include <optional>

namespace panel {

class ButtonBase;
class TextController;
class TouchPage;

namespace detail {
class EditorDialogScaffold;
class IconPicker;
class NameInput;
} // namespace detail

// The page dialog's form: the friendly name, the tab name and the tab icon
// of one page. The fields hold the edits; Save writes them into the page,
// runs the save action and closes the dialog, so the page is untouched until
// then and Cancel drops the edits.
class UiPageDialogContent : public UiDialogContent, public detail::EditorState {
    Q_OBJECT
public:
    UiPageDialogContent(std::shared_ptr<TouchPage> page, std::function<void()> onSave, QWidget* parent = nullptr);
    ~UiPageDialogContent() override;

    const std::shared_ptr<TouchPage>& page() const { return m_page; }
    const std::optional<TouchIcon>& chosenIcon() const { return m_icon; }
    TextController* friendlyNameController() const { return m_friendlyNameCtrl; }
    TextController* tabNameController() const { return m_tabNameCtrl; }

    detail::NameInput* friendlyNameInput() const { return m_friendlyName; }
    detail::NameInput* tabNameInput() const { return m_tabName; }
    detail::IconPicker* iconPicker() const { return m_iconPicker; }

    // Save: the typed texts (untrimmed) and the chosen icon go into the page,
    // the save action runs, the dialog closes. Nothing while a field is
    // invalid or after the dialog has ended.
    void save();
    void cancel();
    void onIconChanged(std::optional<TouchIcon> icon);

    // The tour's actions around the Save button.
    // The demo values: the "Control" tab icon and two sample names.
    void demoFill();
    // Empties the form.
    void clearForm();
    // Leaving the tour: the page's texts and icon are emptied and the
    // screens rebuild.
    static void exitTour(TouchPage& page);

protected:
    void rebuild() override;

private:
    std::shared_ptr<TouchPage> m_page;
    std::function<void()> m_onSave;
    TextController* m_friendlyNameCtrl = nullptr;
    TextController* m_tabNameCtrl = nullptr;
    std::optional<TouchIcon> m_icon;
    detail::NameInput* m_friendlyName = nullptr;
    detail::NameInput* m_tabName = nullptr;
    detail::IconPicker* m_iconPicker = nullptr;
    detail::EditorDialogScaffold* m_scaffold = nullptr;
    bool m_ended = false;
};

} // namespace panel
