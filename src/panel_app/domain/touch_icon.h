#pragma once

#include "panel_app/domain/i_touch_icon.h"
#include "panel_app/domain/png_touch_icon.h"
#include "panel_app/domain/svg_touch_icon.h"

#include <memory>

namespace panel {

// An icon held by value: copying it copies the icon, so a colour set on one
// record's icon never shows on another's. Never empty; "no icon" is
// std::optional<TouchIcon>.
class TouchIcon {
public:
    TouchIcon(const SvgTouchIcon& icon);
    TouchIcon(const PngTouchIcon& icon);
    // `icon` must not be null.
    explicit TouchIcon(std::unique_ptr<ITouchIcon> icon);

    TouchIcon(const TouchIcon& other);
    TouchIcon& operator=(const TouchIcon& other);
    TouchIcon(TouchIcon&&) noexcept = default;
    TouchIcon& operator=(TouchIcon&&) noexcept = default;

    const ITouchIcon& operator*() const { return *m_icon; }
    ITouchIcon& operator*() { return *m_icon; }
    const ITouchIcon* operator->() const { return m_icon.get(); }
    ITouchIcon* operator->() { return m_icon.get(); }

    // The icon as one kind, or null when it is of another.
    template<typename T>
    const T* as() const
    {
        return dynamic_cast<const T*>(m_icon.get());
    }

    bool operator==(const TouchIcon& other) const { return m_icon->equals(*other.m_icon); }

private:
    std::unique_ptr<ITouchIcon> m_icon;
};

inline size_t qHash(const TouchIcon& icon, size_t seed = 0)
{
    return icon->hash(seed);
}

} // namespace panel
