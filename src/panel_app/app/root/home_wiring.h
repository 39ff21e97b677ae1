#pragma once

namespace panel {

class HomeLogic;

// Gives the home controller what other parts of the program provide: the
// panel's discovery and reload, and the dialogs its toolbar and menu open.
void connectHome(HomeLogic& home);

} // namespace panel
