#pragma once

#include "panel_app/platform/ui/button_base.h"

#include <QString>
#include <QWidget>

namespace panel::test {

// An editor's footer pair, found by the keys its button group gives them:
// "editor-submit" (Save, Create, Next) and "editor-cancel" (Cancel, Back).
inline ButtonBase* submitButtonOf(const QWidget* editor)
{
    return editor ? editor->findChild<ButtonBase*>(QStringLiteral("editor-submit")) : nullptr;
}

inline ButtonBase* cancelButtonOf(const QWidget* editor)
{
    return editor ? editor->findChild<ButtonBase*>(QStringLiteral("editor-cancel")) : nullptr;
}

} // namespace panel::test
