#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace panel {

// A shimmering skeleton bar, shown while something loads: the full width,
// the given height (none: the parent's whole height), inside the margin.
class Loading : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal radius = 4;
    // Both shimmer colours: white at 2 %.
    static constexpr QRgb baseColor = 0x05FFFFFF;
    static constexpr QRgb highlightColor = 0x05FFFFFF;

    explicit Loading(std::optional<int> height = std::nullopt, QMargins margin = {}, QWidget* parent = nullptr);

    // The bar's rectangle inside the margin.
    QRect barRect() const;
    // The opaque colour the whole bar lies on, when the parent paints one:
    // the veil over it is then that one colour, drawn without blending but
    // at the rounded corners, to the same pixels.
    void setGround(QColor ground);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startPass();

    QMargins m_margin;
    QColor m_ground;
    // The veil laid over the ground; none when the ground is not known.
    std::optional<QColor> m_veiledGround;
    QVariantAnimation* m_shimmer = nullptr;
    bool m_longPass = true;
};

} // namespace panel
