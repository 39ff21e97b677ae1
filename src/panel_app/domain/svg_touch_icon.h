#pragma once

#include "panel_app/domain/i_touch_icon.h"

namespace panel {

// An icon given by the text of an SVG document.
class SvgTouchIcon final : public ITouchIcon {
public:
    static inline const QString typeName = QStringLiteral("svg");

    SvgTouchIcon(QString name, QString xml, TouchIconLook look = {});

    QString type() const override { return typeName; }
    const QString& xml() const { return m_xml; }

    std::unique_ptr<ITouchIcon> clone() const override;
    Json toJson() const override;
    // "xml" is required.
    static SvgTouchIcon fromJson(const Json& json, const QString& context = {});

    bool equals(const ITouchIcon& other) const override;
    size_t hash(size_t seed) const override;
    bool operator==(const SvgTouchIcon& other) const { return equals(other); }

private:
    QString m_xml;
};

} // namespace panel
