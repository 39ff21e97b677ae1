#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace panel {

// A page's title: its text in 0xFFCDCDCD at 26 pixels in a tap area at
// least 120 x 25; a tap (press and release on it) reports.
class PageTitle : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb color = 0xFFCDCDCD;
    static constexpr int pixelSize = 26;

    PageTitle(const QString& text, std::function<void()> onTap, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont titleFont() const;

    QString m_text;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

} // namespace panel
