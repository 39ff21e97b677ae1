#pragma once

#include <QWidget>

namespace panel::detail {

// The help icon beside a field: a question mark in a circle, white at 38 %,
// 10 px right of what precedes it; hovering it shows the message.
class HintIcon : public QWidget {
    Q_OBJECT
public:
    explicit HintIcon(const QString& message, QWidget* parent = nullptr);

    QString message() const { return toolTip(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace panel::detail
