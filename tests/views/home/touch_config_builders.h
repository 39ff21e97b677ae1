/*
 * Static helpers that build a configuration from the inside out: a button is wrapped in an
 * element, and elements become the layout of a page; devices are made apart from these, as plain
 * values.
 */
#pragma once

#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/device/touch_device.h"

#include <memory>

namespace panel::test {

// The cells, pages and devices the home tests open their configurations of.
struct TouchConfigBuilders {
    static std::shared_ptr<TouchLayoutElement> element(std::shared_ptr<ITouchButton> button)
    {
        return std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.button = std::move(button)});
    }
    static std::shared_ptr<TouchPage> page(QList<std::shared_ptr<TouchLayoutElement>> elements, const QString& name = QStringLiteral("Main"))
    {
        // A new tab for each call, so two pages never share one; it bears the page's own name,
        // "Main" for both by default.
        auto tab = std::make_shared<TouchTab>();
        tab->name = name;
        return std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = name,
            .tab = tab,
            .layout = std::make_shared<TouchLayout>(TouchLayout::Options{.elements = std::move(elements)})});
    }
    // The name derives from the uuid, so "tv" gives a device named "dev-tv"; the default address
    // is loopback, where a peer on the same machine can listen.
    static TouchDevice device(const QString& uuid, Protocol protocol, quint16 port, const QString& ip = QStringLiteral("127.0.0.1"))
    {
        return TouchDevice({.name = QStringLiteral("dev-") + uuid, .uuid = uuid, .ip = ip, .port = port, .protocol = protocol});
    }
};

} // namespace panel::test
