#pragma once

#include "panel_app/domain/json/json_fwd.h"

#include <QRgb>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace panel {

class JsonObjectReader;
class TouchIcon;

// How an icon is drawn: its colour (none: its own colours) and its size in
// logical pixels (none: the size of the place it is drawn in).
struct TouchIconLook {
    std::optional<QRgb> color;
    std::optional<double> width;
    std::optional<double> height;
};

// A named icon of the configuration, drawn on tabs and buttons. Equal icons
// are of the same kind with the same name, colour and content; their size
// takes no part.
class ITouchIcon {
public:
    struct CopyOptions {
        // The copy's colour; none keeps the icon's own (a copy can't remove a colour).
        std::optional<QRgb> color;
    };

    virtual ~ITouchIcon() = default;

    // "svg" or "png".
    virtual QString type() const = 0;
    const QString& name() const { return m_name; }
    std::optional<QRgb> color() const { return m_look.color; }
    // Changes this icon in place.
    void setColor(std::optional<QRgb> color) { m_look.color = color; }
    std::optional<double> width() const { return m_look.width; }
    std::optional<double> height() const { return m_look.height; }

    // A new icon of the same kind, name, content and size.
    TouchIcon copy(const CopyOptions& options = {}) const;
    virtual std::unique_ptr<ITouchIcon> clone() const = 0;

    virtual Json toJson() const = 0;
    virtual bool equals(const ITouchIcon& other) const = 0;
    virtual size_t hash(size_t seed) const = 0;

protected:
    ITouchIcon(QString name, TouchIconLook look)
        : m_name(std::move(name))
        , m_look(look)
    {
    }
    ITouchIcon(const ITouchIcon&) = default;
    ITouchIcon& operator=(const ITouchIcon&) = default;

    // The keys every icon writes around its content: "type", "name", content, "color", "width", "height".
    Json jsonWithContent(const char* contentKey, Json content) const;
    // The name and look of an icon object; "name" defaults to "Customized".
    static std::pair<QString, TouchIconLook> readNameAndLook(const JsonObjectReader& reader);

private:
    QString m_name;
    TouchIconLook m_look;
};

} // namespace panel
