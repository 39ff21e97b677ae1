#pragma once

#include "panel_app/views/components/form/on_validate.h"
#include "panel_app/views/components/form/ui_input.h"

#include <QWidget>

#include <functional>

namespace panel {

class UiLabeled;

namespace detail {

// What the one-line form fields share: a UiInput with the forms' inner
// padding that reports to the owner's onValidate, under its caption
// (starred when the field is required), without margins of its own.
class LabeledField : public QWidget {
    Q_OBJECT
public:
    UiInput* input() const { return m_input; }
    UiLabeled* labeled() const { return m_labeled; }

protected:
    // `input.width` and `input.required` are the caption's too; `place` puts
    // the field into what stands under the caption (none: the field alone).
    LabeledField(QString label, UiInputOptions input, OnValidate onValidate, QWidget* parent, const std::function<QWidget*(UiInput*)>& place = {});

private:
    UiInput* m_input = nullptr;
    UiLabeled* m_labeled = nullptr;
};

} // namespace detail
} // namespace panel
