#pragma once

#include <QLineEdit>

namespace panel::detail {

class TextCaret;

// A one-line edit with the program's text cursor (TextCaret).
class CaretLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CaretLineEdit(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextCaret* m_caret;
};

} // namespace panel::detail
