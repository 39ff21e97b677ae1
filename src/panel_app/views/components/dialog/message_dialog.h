#pragma once

#include "panel_app/views/components/dialog/dialog.h"

#include <QMargins>

#include <optional>

namespace panel::detail {

struct MessageDialogSettings {
    QString message;
    // Shown above the message; the dialog takes it.
    QWidget* icon = nullptr;
    double width = 400;
    double height = 246;
    // None: centred.
    std::optional<Qt::Alignment> textAlign;
    std::optional<QMargins> padding;
    // A single button or a row of them; the dialog takes it.
    QWidget* buttons = nullptr;
    std::function<void()> onOutsideTap;
    QColor barrier = QColor(0, 0, 0, 97);
};

// The frame of alert, confirm and notice: an empty, transparent title bar
// (it still drags the box), no close or help button, and a column of the
// icon, the message and the buttons.
class MessageDialog : public Dialog {
    Q_OBJECT
public:
    explicit MessageDialog(MessageDialogSettings settings, QWidget* parent = nullptr);
};

} // namespace panel::detail
