#pragma once

#include "panel_app/views/components/touch/touch_page_callbacks.h"

namespace panel {

class HomeLogic;

// The page views' reports bound to the home controller, and the side light
// of a dragged source to the application state. `onTitleTap` is left to the
// screen that shows the page.
TouchPageCallbacks homePageCallbacks(HomeLogic& home);

} // namespace panel
