#pragma once

#include "panel_app/domain/i_touch_icon.h"

#include <QByteArray>

namespace panel {

// An icon given by the bytes of a PNG file (an icon the user imported).
class PngTouchIcon final : public ITouchIcon {
public:
    static inline const QString typeName = QStringLiteral("png");

    PngTouchIcon(QString name, QByteArray bytes, TouchIconLook look = {});

    QString type() const override { return typeName; }
    const QByteArray& bytes() const { return m_bytes; }

    std::unique_ptr<ITouchIcon> clone() const override;
    // The bytes are written as a list of integers.
    Json toJson() const override;
    // "bytes" is required.
    static PngTouchIcon fromJson(const Json& json, const QString& context = {});

    bool equals(const ITouchIcon& other) const override;
    size_t hash(size_t seed) const override;
    bool operator==(const PngTouchIcon& other) const { return equals(other); }

private:
    QByteArray m_bytes;
};

} // namespace panel
