#pragma once

#include "panel_app/domain/i_touch_icon.h"

namespace panel {

// An icon given by the text of an SVG document.
class SvgTouchIcon final : public ITouchIcon {
public:
    static inline const QString typeName = QStringLiteral("svg");
    // Twice what an imported icon file may hold (128 KiB): room for another
    // tool's icons, but no drawing too large to paint in a cell.
    static constexpr qsizetype maxXmlLength = 256 * 1024;

    SvgTouchIcon(QString name, QString xml, TouchIconLook look = {});

    QString type() const override { return typeName; }
    const QString& xml() const { return m_xml; }

    std::unique_ptr<ITouchIcon> clone() const override;
    Json toJson() const override;
    // "xml" is required, at most maxXmlLength characters.
    static SvgTouchIcon fromJson(const Json& json, const QString& context = {});

    bool equals(const ITouchIcon& other) const override;
    size_t hash(size_t seed) const override;
    bool operator==(const SvgTouchIcon& other) const { return equals(other); }

private:
    QString m_xml;
};

} // namespace panel
