/*
 * Turns update calls into Qt signals that run the subscribers' callbacks. A plain update emits one
 * signal and a tagged update another, and a tag subscriber listens to both.
 */
#include "panel_app/platform/controller.h"

namespace panel {

Controller::Controller(QObject* parent)
    : QObject(parent)
{
}

void Controller::update()
{
    Q_EMIT updated();
}

void Controller::update(const QString& tag)
{
    Q_EMIT tagUpdated(tag);
}

QMetaObject::Connection Controller::subscribe(QObject* context, std::function<void()> onChange)
{
    return connect(this, &Controller::updated, context, std::move(onChange));
}

QMetaObject::Connection Controller::subscribe(const QString& tag, QObject* context, std::function<void()> onChange)
{
    // Copied here, because the next connection moves the callback into its lambda.
    connect(this, &Controller::updated, context, onChange);
    return connect(this, &Controller::tagUpdated, context, [tag, onChange = std::move(onChange)](const QString& changed) {
        if (changed == tag)
            onChange();
    });
}

} // namespace panel
