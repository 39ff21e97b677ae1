#pragma once

#include "panel_app/views/components/dialog/dialog.h"

namespace panel {

class UiDialogContent;

namespace detail {

struct EditDialogSettings {
    QString title;
    double width = 560;
    double height = 0;
    // Runs after the close button has closed the dialog; none: nothing more.
    std::function<void()> onClose;
    std::function<QWidget*(QWidget* context, QWidget* box)> guideBuilder;
    GuideController* introController = nullptr;
};

// The frame of an editor: its title in a dark title bar, the close button
// always, the help button with an intro controller, and the editor filling
// the rest of the box. A tap outside the box only flashes it.
class EditDialog : public Dialog {
    Q_OBJECT
public:
    EditDialog(UiDialogContent* content, EditDialogSettings settings, QWidget* parent = nullptr);

    UiDialogContent* content() const { return m_content; }

private:
    QPointer<UiDialogContent> m_content;
};

} // namespace detail
} // namespace panel
