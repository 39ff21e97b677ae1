#pragma once

#include "platform/ui/ui_test.h"
#include "support/wait.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace panel::test {

// Form controls shown in the window's content, with helpers to let their
// first checks run and to find widgets by key.
class FormTest : public UiTest {
protected:
    // Puts `widget` into the content at `position` and shows it; the checks
    // a field makes when it is shown have run when this returns.
    template<typename W>
    W* place(W* widget, QPoint position = {20, 20})
    {
        widget->setParent(content);
        widget->move(position);
        widget->adjustSize();
        widget->show();
        settle();
        return widget;
    }

    // Lets the posted work of the views (checks after a frame, deferred deletes) run.
    static void settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    template<typename W = QWidget>
    static W* byKey(const QObject* root, const QString& key)
    {
        return root->findChild<W*>(key);
    }

    void click(const QWidget* widget) { clickInWindow(centreInWindow(widget)); }
};

// Whether a caption shows the red star of a required value.
inline bool showsStar(const QWidget* labeled)
{
    const auto* star = labeled->findChild<QLabel*>(QStringLiteral("labeled-star"));
    return star && !star->isHidden();
}

} // namespace panel::test
