#pragma once

#include <QSize>

namespace panel {

class TouchConfig;

// The panel shows its loading view for a while after a configuration has
// loaded. Meanwhile the first page is drawn where nobody sees it, as it
// will be shown: its icons are decoded and fitted into the icon cache, its
// cells and the page list's tabs painted into theirs. As the wait ends the
// page is drawn once more from those caches, so that the first showing
// costs what showing the page again costs.
namespace FirstPageWarmUp {

// Draws the first page of `config` (nothing without pages) at the size a
// workspace of `area` shows it, with the page list beside it.
void run(const TouchConfig& config, QSize area);

// Draws the first page again, from the caches `run` filled, just before
// it is shown. Decoding and the wait push out of the processor's caches
// what a showing reads (the cells' pictures, the page's memory, the
// painting code); a page drawn last finds them as a page shown again does.
void drawAgain(const TouchConfig& config, QSize area);

} // namespace FirstPageWarmUp

} // namespace panel
