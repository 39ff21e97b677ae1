// A file that includes a header of the screens. Built as a file of the core
// or the runtime layer it must fail: the screens' headers are out of their
// reach.
#include "panel_app/views/components/dialog/ui_dialog.h"
