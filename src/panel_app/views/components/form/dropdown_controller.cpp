/*
 * Runs the popup of one dropdown as an entry in the window's overlay host. open creates the box,
 * registers it and fills it from the builder; configure fills it again while it is open. The
 * different ways of closing meet in onEntryClosed, which resets the state and emits openChanged.
 */
#include "panel_app/views/components/form/dropdown_controller.h"

#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/dropdown_popup_box.h"

#include <algorithm>
#include <cmath>

namespace panel {

DropdownController::DropdownController(detail::Dropdown* dropdown)
    : m_dropdown(dropdown)
{
}

DropdownController::~DropdownController()
{
    close();
}

void DropdownController::configure(std::optional<qreal> popupMinWidth, bool alignRight, PopupBuilder builder)
{
    m_popupMinWidth = popupMinWidth;
    m_alignRight = alignRight;
    m_builder = std::move(builder);
    if (m_box) {
        const QRect anchor = anchorRect();
        m_box->setContent(m_builder ? m_builder(QSize(anchor.width(), m_box->height()), *this) : nullptr);
    }
}

QRect DropdownController::anchorRect() const
{
    QWidget* field = m_dropdown ? m_dropdown->anchor() : nullptr;
    OverlayHost* host = field ? OverlayHost::of(field) : nullptr;
    if (!field || !host)
        return {};
    const QPoint topLeft = field->mapTo(host, QPoint(0, 0));
    const int w = field->width();
    // The popup is at least as wide as the field. For a field at x = 400 that is 200 wide, with a
    // minimum of 300, the left edge is 400 + 200 - 300 = 300 when aligned right and 400 otherwise.
    const int popupWidth = std::max(w, static_cast<int>(std::lround(m_popupMinWidth.value_or(0))));
    const int left = m_alignRight ? topLeft.x() + w - popupWidth : topLeft.x();
    return QRect(left, topLeft.y(), popupWidth, field->height());
}

void DropdownController::open()
{
    if (isOpen() || !m_dropdown)
        return;
    OverlayHost* host = OverlayHost::of(m_dropdown);
    if (!host) {
        Log::debug(QStringLiteral("A dropdown outside any overlay host can't open its popup."));
        return;
    }
    // The callbacks are held by the box and the overlay entry, so they watch the controller
    // through a QPointer and do nothing once it is gone.
    QPointer<DropdownController> self(this);
    auto* box = new detail::DropdownPopupBox([self] { return self ? self->anchorRect() : QRect(); },
        [self] {
            if (self)
                self->close();
        });
    // The box needs the host's height before its content arrives, because placing the panel
    // measures against it.
    box->resize(host->size());
    m_box = box;
    m_entry = host->open(box, {.kind = OverlayKind::popup, .onClosed = [self] {
                                   if (self)
                                       self->onEntryClosed();
                               }});
    const QRect anchor = anchorRect();
    box->setContent(m_builder ? m_builder(QSize(anchor.width(), host->height()), *this) : nullptr);
    Q_EMIT openChanged(true);
}

// Nothing is reset here; that is left to the entry's onClosed callback.
void DropdownController::close()
{
    if (!m_entry.isOpen())
        return;
    m_entry.close();
}

void DropdownController::onEntryClosed()
{
    // Closed by our own close, by Escape or by the host: forget it either way.
    m_entry = {};
    // Both members are cleared before the signal, so a listener already sees the popup as gone.
    m_box = nullptr;
    Q_EMIT openChanged(false);
}

bool DropdownController::isOpen() const
{
    return m_entry.isOpen();
}

QWidget* DropdownController::popup() const
{
    return m_box && isOpen() ? m_box->panel() : nullptr;
}

} // namespace panel
