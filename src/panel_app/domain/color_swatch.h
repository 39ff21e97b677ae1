#pragma once

#include "panel_app/domain/json/json_fwd.h"

#include <QRgb>
#include <QString>

#include <array>
#include <optional>

namespace panel {

// A primary colour and its ten shades, keyed 50, 100, 200 … 900, that
// colour the whole program. In every preset the primary equals shade 500.
struct ColorSwatch {
    static constexpr std::array<int, 10> shadeKeys{50, 100, 200, 300, 400, 500, 600, 700, 800, 900};

    QRgb primary = 0;
    // In the order of shadeKeys.
    std::array<QRgb, 10> shades{};

    // The shade of a key of shadeKeys; none for any other key.
    std::optional<QRgb> shade(int key) const;

    // {"primary", "50", "100", … "900"}, all eleven required on reading.
    Json toJson() const;
    static ColorSwatch fromJson(const Json& json, const QString& context = {});

    bool operator==(const ColorSwatch& other) const = default;
};

} // namespace panel
