#pragma once

#include <QSize>

namespace panel {

class TouchConfig;

// The panel shows its loading view for a while after a configuration has
// loaded. Meanwhile the first page is drawn where nobody sees it, as it
// will be shown: its icons are decoded and fitted into the icon cache, its
// cells and the page list's tabs painted into theirs, and the page is drawn
// once more from those caches, so that the first showing costs what
// showing the page again costs.
namespace FirstPageWarmUp {

// Draws the first page of `config` (nothing without pages) at the size a
// workspace of `area` shows it, with the page list beside it.
void run(const TouchConfig& config, QSize area);

} // namespace FirstPageWarmUp

} // namespace panel
