#pragma once

#include "panel_app/domain/touch_color.h"

#include <QList>

#include <optional>

namespace panel {

// The twelve named colours that the pickers offer, seven of them with a
// side-light code. Every call hands out copies.
namespace ColorPreset {
// In the order the pickers show them: Red, Yellow, Green, Cyan, Blue, Purple,
// White, Grey, Brown, Orange, Pink, Teal.
QList<TouchColor> all();
// The default colour of a source button.
TouchColor white();
std::optional<TouchColor> find(const QString& name);
} // namespace ColorPreset

} // namespace panel
