#pragma once

#include "panel_app/platform/ui/guide_step.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace panel {

// The standard card of the usage guide: a box of the step's card size with
// the decoration's background and corner radius; its content, inset 10 px,
// scrolls vertically when it is taller than the room; with the footer, under a divider:
// the counter ("7/34"), then Back (not at order 1), Close (when the
// decoration shows it) and Next (below the last order), which move the
// step's controller.
class GuideCard : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QSize size;
        StepGeometry geometry;
        // Already merged over the host's defaults.
        CardDecoration decoration;
        bool footerShown = true;
    };

    // Takes ownership of `content`.
    GuideCard(QWidget* content, Options options, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QScrollArea* scrollArea() const { return m_scroll; }

    // The counter text for an order of a count of steps: "7/34".
    static QString counterText(int order, int count);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitText();
    QWidget* buildFooter();

    Options m_options;
    QPointer<GuideController> m_controller;
    QWidget* m_content = nullptr;
    QScrollArea* m_scroll = nullptr;
};

} // namespace panel
