#pragma once

#include "panel_app/platform/core/observable.h"

#include <QWidget>

#include <QString>

#include <functional>

namespace panel {

struct UiSliderOptions {
    // The fraction 0 to 1 that the slider sets; it outlives the slider.
    Observable<double>* value = nullptr;
    qreal width = 200;
    std::function<void(double)> onChanged;
};

// A horizontal slider over an observable fraction: a press or a drag at a
// point sets the fraction to that point's share of the width. The track is
// drawn in ten segments under a bar and a thumb in the theme's colour.
class UiSlider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double shownValue READ shownValue WRITE setShownValue)
public:
    explicit UiSlider(UiSliderOptions options, QWidget* parent = nullptr);

    double shownValue() const { return m_shown; }
    void setShownValue(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFromPointer(qreal x);
    void onValue(double value);

    UiSliderOptions m_options;
    QWidget* m_gesture = nullptr;
    double m_shown = 0;
};

} // namespace panel
