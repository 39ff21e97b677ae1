#pragma once

#include <QWidget>

namespace panel {

class TextController;
class UiInput;

namespace detail {

struct NameHorInputOptions {
    QString label;
    TextController* controller = nullptr; // the owner's
    QString hint;
    bool editable = false;
};

// A caption and a 210 px field in one row, 20 px of space below. Typing is
// limited to digits and dots; a read-only field shows whatever text the
// program puts in it (a chosen file's path). It never reports.
class NameHorInput : public QWidget {
    Q_OBJECT
public:
    explicit NameHorInput(NameHorInputOptions options, QWidget* parent = nullptr);

    UiInput* input() const { return m_input; }

private:
    UiInput* m_input = nullptr;
};

} // namespace detail
} // namespace panel
