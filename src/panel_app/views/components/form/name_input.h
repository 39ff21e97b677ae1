#pragma once

#include "panel_app/views/components/form/on_validate.h"

#include <QWidget>

#include <optional>

namespace panel {

class TextController;
class UiInput;
class UiLabeled;

namespace detail {

struct NameInputOptions {
    QString label;
    TextController* controller = nullptr; // the owner's
    QString hint;
    bool required = false;
    bool trim = false;
    qsizetype maxLength = 0; // always given: the field shows the characters left
    std::optional<qreal> width; // none: 360
    OnValidate onValidate;
};

// A labelled one-line name field with a length limit, starred when required.
class NameInput : public QWidget {
    Q_OBJECT
public:
    explicit NameInput(NameInputOptions options, QWidget* parent = nullptr);

    UiInput* input() const { return m_input; }
    UiLabeled* labeled() const { return m_labeled; }

private:
    UiInput* m_input = nullptr;
    UiLabeled* m_labeled = nullptr;
};

} // namespace detail
} // namespace panel
