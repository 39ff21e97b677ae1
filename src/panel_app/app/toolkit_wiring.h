#pragma once

namespace panel {

// Gives the layers below the screens what only the screens have: their
// dialogs for messages and the toolkit's file dialogs. Once, at the start
// of the program (and of a test process).
namespace ToolkitWiring {

void connect();

} // namespace ToolkitWiring
} // namespace panel
