#pragma once

#include <QObject>
#include <QPointer>

namespace panel {

class OverlayHost;

// Makes a window modal to the blocking entry on top of its overlay stack for
// the keyboard as well: keys and shortcuts meant for what lies under the
// entry are swallowed, Tab cycles inside the entry, and Escape cancels it.
// Pointer input needs nothing of this: the entry's layer covers the window.
// It also keeps the focus of the window off widgets that are hidden.
class InWindowModality : public QObject {
    Q_OBJECT
public:
    explicit InWindowModality(OverlayHost* host);
    ~InWindowModality() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterKey(QWidget* receiver, QEvent* event);
    bool filterShortcut(QObject* shortcut);
    void keepFocusShown(QWidget* hidden);

    QPointer<OverlayHost> m_host;
};

} // namespace panel
