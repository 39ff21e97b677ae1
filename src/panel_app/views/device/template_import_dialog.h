#pragma once

#include "panel_app/platform/core/observable.h"
#include "panel_app/views/components/dialog/ui_dialog_content.h"

#include <array>
#include <functional>

namespace panel {

class ButtonBase;

namespace detail {

// "How to import?": what to take of a template ("Add Devices" and "Add
// Layouts" on, "Override Settings" off at first). "Import" is enabled while
// any is on; it hands the three choices to the callback, then closes the
// dialog.
//
// Keys: "import-option-k" (k from 0, the row: a click anywhere on it turns
// the option over), "import-submit".
class TemplateImportDialog : public UiDialogContent {
    Q_OBJECT
public:
    using Callback = std::function<void(bool addDevices, bool addLayouts, bool overrideSettings)>;
    static inline const std::array<QString, 3> labels
        = {QStringLiteral("Add Devices"), QStringLiteral("Add Layouts"), QStringLiteral("Override Settings")};

    explicit TemplateImportDialog(Callback callback, QWidget* parent = nullptr);

    bool option(int k) const { return m_options[static_cast<std::size_t>(k)].value(); }
    void toggle(int k);

private:
    void onImport();
    void refresh();

    Callback m_callback;
    std::array<Observable<bool>, 3> m_options;
    ButtonBase* m_import = nullptr;
    std::array<QWidget*, 3> m_rows{};
};

} // namespace detail
} // namespace panel
