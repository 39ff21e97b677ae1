#pragma once

#include <QWidget>

namespace panel {

// The base of every editor dialog's content: the view that UiDialog::edit
// shows in its frame. It adds nothing of its own; editors derive from it so
// that the frame, the guide and the tests know an editor's body when they
// meet one. The frame stretches it to fill the box under the title bar.
class UiDialogContent : public QWidget {
    Q_OBJECT
public:
    ~UiDialogContent() override = default;

protected:
    explicit UiDialogContent(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
};

} // namespace panel
