#pragma once

#include "panel_app/domain/json/json_fwd.h"

#include <QRgb>
#include <QString>

#include <optional>

namespace panel {

// A named ARGB colour. Matrix sources are marked with one; a colour with a
// side-light code switches the panel's side light to that code while its
// source is held, a colour without one leaves the light off.
struct TouchColor {
    QString name;
    QRgb value = 0;
    std::optional<int> flag;

    // {"name", "value", "flag"}: "name" and "value" are required.
    Json toJson() const;
    static TouchColor fromJson(const Json& json, const QString& context = {});

    // For log lines: "TouchColor { name: Red, value: #ffe13b00, flag: 1 }".
    QString toString() const;

    bool operator==(const TouchColor& other) const = default;
};

} // namespace panel
