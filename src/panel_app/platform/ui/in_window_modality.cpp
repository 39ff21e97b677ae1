#include "panel_app/platform/ui/in_window_modality.h"

#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/overlay_host.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>

namespace panel {

InWindowModality::InWindowModality(OverlayHost* host)
    : QObject(host)
    , m_host(host)
{
    qApp->installEventFilter(this);
}

InWindowModality::~InWindowModality()
{
    qApp->removeEventFilter(this);
}

bool InWindowModality::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        if (auto* widget = qobject_cast<QWidget*>(watched))
            return filterKey(widget, event);
        return false;
    case QEvent::Shortcut:
        return filterShortcut(watched);
    case QEvent::Hide:
        if (auto* widget = qobject_cast<QWidget*>(watched))
            keepFocusShown(widget);
        return false;
    default:
        return false;
    }
}

bool InWindowModality::filterKey(QWidget* receiver, QEvent* event)
{
    if (!m_host || receiver->window() != m_host->window())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const OverlayHandle top = m_host->topBlockingEntry();

    if (key->key() == Qt::Key_Escape) {
        if (top.isOpen()) {
            if (event->type() == QEvent::KeyPress)
                m_host->cancelTopEntry();
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && Platform::isPanel())
            Q_EMIT m_host->backRequested();
        return false;
    }
    if (!top.isOpen())
        return false;

    if (!m_host->acceptsInput(receiver)) {
        // A key that a widget of the entry left unused (Shift, Ctrl, Enter in
        // a field) travels up past the entry: it ends here and the focus
        // stays where it is. Only focus left under the entry (a view rebuilt
        // itself, say) is taken back. The key came from the window's focus
        // widget: a window gets keys while Qt counts it inactive (a file
        // dialog closed while its completion list showed), and then the
        // application has no focus widget.
        const QWidget* focused = m_host->window()->focusWidget();
        const bool fromEntry = focused && m_host->acceptsInput(focused);
        if (event->type() == QEvent::KeyPress && !fromEntry)
            m_host->focusInto(top.widget());
        // An accepted override also keeps the key from firing a shortcut.
        event->accept();
        return true;
    }
    // Tab walks the focus chain of the whole window; inside the entry it
    // cycles among the entry's own widgets instead.
    QWidget* layer = top.widget();
    const bool inEntry = receiver == layer || layer->isAncestorOf(receiver);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (inEntry && tab && plain) {
        if (event->type() == QEvent::KeyPress) {
            const bool backward = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            m_host->focusNextIn(layer, backward);
        }
        event->accept();
        return true;
    }
    return false;
}

void InWindowModality::keepFocusShown(QWidget* hidden)
{
    if (!m_host || hidden->isWindow() || hidden->window() != m_host->window())
        return;
    QWidget* held = hidden->window()->focusWidget();
    if (!held || !(held == hidden || hidden->isAncestorOf(held)))
        return;
    // Qt moves the focus off a widget it hides only while the window is
    // active. Hidden while another window has the keyboard (a file dialog),
    // it would keep the window's focus and get its keys once it is back.
    if (held != QApplication::focusWidget()) {
        m_host->restoreFocus();
        return;
    }
    // A page of the dialog on top gives way to another (the next step, the
    // other page of a stack). Qt would hand the focus on along the focus
    // chain to whatever comes next, often the close button, where the next
    // Space throws the dialog away. It waits on the dialog's layer, which
    // acts on no key, until the new page shows, and then goes to its first
    // field; unless something has taken it meanwhile.
    const OverlayHandle top = m_host->topBlockingEntry();
    QWidget* layer = top.isOpen() ? top.widget() : nullptr;
    if (layer && hidden != layer && layer->isAncestorOf(hidden) && layer->isVisible()) {
        layer->setFocus(Qt::OtherFocusReason);
        OverlayHost::afterRebuild(m_host.data(), [host = m_host, layer = QPointer<QWidget>(layer)] {
            if (host && layer && layer->window()->focusWidget() == layer)
                host->focusInto(layer);
        });
    }
}

bool InWindowModality::filterShortcut(QObject* shortcut)
{
    if (!m_host || !m_host->topBlockingEntry().isOpen())
        return false;
    QList<QWidget*> owners;
    if (auto* item = qobject_cast<QShortcut*>(shortcut)) {
        if (auto* widget = qobject_cast<QWidget*>(item->parent()))
            owners << widget;
    } else if (auto* action = qobject_cast<QAction*>(shortcut)) {
        for (QObject* object : action->associatedObjects()) {
            if (auto* widget = qobject_cast<QWidget*>(object))
                owners << widget;
        }
    }
    bool inThisWindow = false;
    for (QWidget* owner : owners) {
        if (owner->window() != m_host->window())
            continue;
        inThisWindow = true;
        if (m_host->acceptsInput(owner))
            return false;
    }
    // A shortcut of what lies under the modal entry does not fire.
    return inThisWindow;
}

} // namespace panel
