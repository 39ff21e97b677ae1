#pragma once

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startPass();

    QMargins m_margin;
    QVariantAnimation* m_shimmer = nullptr;
    bool m_longPass = true;
};

} // namespace panel
