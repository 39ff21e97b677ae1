#pragma once

#include "panel_app/domain/json/json_fwd.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace panel {

// The page background: an image and how much of it shows through the black
// that the main screen lays over it. Backgrounds compare by identity, so
// this has no equality.
struct TouchBackground {
    static constexpr double defaultTransparency = 0.6;

    // None: the program's default background.
    std::optional<QByteArray> imageBytes;
    // From 0 to 1; none: defaultTransparency.
    std::optional<double> transparency;

    // The image to draw: this background's, or the default one.
    QByteArray image() const;
    // How much of the image shows, kept within 0 to 1 whatever a file says.
    double shownTransparency() const;
    // The opacity of the black laid over the image.
    double overlayOpacity() const { return 1.0 - shownTransparency(); }

    // {"imageBytes": list of integers or null, "transparency": number or null}.
    Json toJson() const;
    // A present "transparency" must be a floating-point number.
    static TouchBackground fromJson(const Json& json, const QString& context = {});
};

} // namespace panel
