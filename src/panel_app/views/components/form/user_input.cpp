/*
 * Builds two labelled text inputs over the owner's controllers and sets them side by side. Each
 * input's errors go to the shared onValidate callback through reportTo, together with the
 * controller they belong to. The labelled rows take over the inputs; the member pointers only give
 * access to them.
 */
#include "panel_app/views/components/form/user_input.h"

#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"

#include <QHBoxLayout>

namespace panel::detail {

namespace {

constexpr qreal fieldWidth = 175;

} // namespace

UserInput::UserInput(UserInputOptions options, QWidget* parent)
    : QWidget(parent)
{
    // Each half needs the 10 px star column of UiLabeled and a 175 px field: 2 * 185 = 370.
    setFixedWidth(370);
    m_username = new UiInput({.controller = options.usernameController,
        .width = fieldWidth,
        .padding = QMargins(8, 0, 8, 0),
        .onError = reportTo(options.onValidate, options.usernameController)});
    m_password = new UiInput({.controller = options.passwordController,
        .width = fieldWidth,
        .obscure = true,
        .padding = QMargins(8, 0, 8, 0),
        .onError = reportTo(options.onValidate, options.passwordController)});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new UiLabeled({.label = QStringLiteral("Username:"), .child = m_username, .width = fieldWidth}), 1, Qt::AlignTop);
    row->addWidget(new UiLabeled({.label = QStringLiteral("Password:"), .child = m_password, .width = fieldWidth}), 1, Qt::AlignTop);
}

} // namespace panel::detail
