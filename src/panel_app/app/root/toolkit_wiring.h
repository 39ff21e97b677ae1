#pragma once

namespace panel {

// Gives the layers below the screens what only the screens have: their
// dialogs for messages, the toolkit's file dialogs, the return of the
// keyboard after each of them and the widgets' theme colour. Once, at the
// start of the program (and of a test process).
namespace ToolkitWiring {

void connect();

} // namespace ToolkitWiring
} // namespace panel
