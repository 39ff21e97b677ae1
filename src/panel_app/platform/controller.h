#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace panel {

// Base of the program's controllers. Views subscribe either to every change
// or to one tag; a plain update() reaches both kinds of subscriber.
class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(QObject* parent = nullptr);

    // Notifies every subscriber.
    void update();
    // Notifies the subscribers of this tag only.
    void update(const QString& tag);

    // The subscription ends when `context` is destroyed.
    QMetaObject::Connection subscribe(QObject* context, std::function<void()> onChange);
    QMetaObject::Connection subscribe(const QString& tag, QObject* context, std::function<void()> onChange);

    // Called by the state container just before the controller is removed.
    virtual void onClose() {}

Q_SIGNALS:
    void updated();
    void tagUpdated(const QString& tag);
};

} // namespace panel
