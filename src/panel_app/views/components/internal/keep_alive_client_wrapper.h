#pragma once

class QWidget;

namespace panel {

// Wraps a page of a paged view so that the page keeps its state while it is
// out of sight: a paged view keeps wrapped pages alive (hidden) instead of
// dropping and building them again. The wrapper takes the child.
QWidget* keepAliveClientWrapper(QWidget* child);

// Whether a paged view must keep `page` alive while another page is shown.
bool wantsKeepAlive(const QWidget* page);

} // namespace panel
