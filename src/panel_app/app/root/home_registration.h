#pragma once

namespace panel {

class HomeLogic;

// Makes the running panel for the registered application state, its side
// light and failure notice the state's, with the state's open configuration
// and edit flag kept in it as they change; then the home controller over
// both, registered by type and started.
HomeLogic& registerHome();

} // namespace panel
