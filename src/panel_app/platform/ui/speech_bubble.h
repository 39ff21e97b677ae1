#pragma once

#include <QLabel>

namespace panel {

// A short text in a white rounded box with a tail pointing down at its
// left, like a speech bubble over the control it speaks of.
class SpeechBubble : public QWidget {
    Q_OBJECT
public:
    static constexpr int tailHeight = 8;

    explicit SpeechBubble(const QString& text, QWidget* parent = nullptr);

    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
};

} // namespace panel
