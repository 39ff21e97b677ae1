#include "panel_app/views/components/dialog/button/button_editor_fields.h"

#include "panel_app/domain/icon_preset.h"
#include "panel_app/utils/helper/validators.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/labeled_dropdown.h"
#include "panel_app/views/components/form/multiline_input.h"
#include "panel_app/views/components/form/ui_dropdown.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/icon/ui_icon_preview.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace panel::detail::ButtonEditorFields {

QWidget* testableCommand(CommandField field)
{
    QList<Validator> validators;
    if (field.device)
        validators << Validators::format(field.device->commandFormat);
    return MultilineInput::command({.controller = field.controller,
        .device = field.device ? &*field.device : nullptr,
        .label = field.label,
        .onValidate = std::move(field.onValidate),
        .required = field.required,
        .boxWidth = field.width,
        .sideChild = field.sideChild,
        .validators = validators});
}

QList<TouchIcon> buttonIcons()
{
    QList<TouchIcon> icons;
    for (const SvgTouchIcon& each : TouchPresets::icons().buttonIcons())
        icons << TouchIcon(each);
    return icons;
}

QWidget* icon(IconField field)
{
    const qreal width = field.width.value_or(360);
    auto* body = new LabeledDropdown(field.label, false, width);
    auto onChanged = field.onChanged;
    body->build(UiDropdown::list<TouchIcon>(QStringLiteral("Select an icon"), QStringLiteral("No available icons"), nullptr, field.icon,
        [](const TouchIcon& each) { return each->name(); }, field.icons,
        [onChanged](const TouchIcon& picked) {
            if (onChanged)
                onChanged(picked);
        },
        {.maxShownItems = 9, .width = width - 40}));
    auto* preview = new UiIconPreview(field.icon, [onChanged] {
        if (onChanged)
            onChanged(std::nullopt);
    });
    preview->setObjectName(QStringLiteral("icon-field-preview"));
    preview->setFixedSize(32, 32);
    static_cast<QGridLayout*>(body->body()->layout())->addWidget(preview, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    return body;
}

QWidget* color(ColorField field)
{
    auto* body = new LabeledDropdown(field.label, true, field.width.value_or(360));
    body->build(UiDropdown::list<TouchColor>(QStringLiteral("Select a color"), {}, nullptr, field.color,
        [](const TouchColor& each) { return each.flag ? each.name + QStringLiteral("  LED") : each.name; }, field.colors,
        std::move(field.onChanged), {.maxShownItems = 12, .width = field.width}));
    return body;
}

QWidget* background(BackgroundField field)
{
    auto* box = new QLabel;
    box->setObjectName(QStringLiteral("background-preview"));
    box->setFixedSize(150, 90);
    box->setAlignment(Qt::AlignCenter);
    const QImage image = QImage::fromData(field.image);
    if (image.isNull())
        box->setText(QStringLiteral("Invalid Image"));
    else
        box->setPixmap(QPixmap::fromImage(image.scaled(box->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
    auto* labeled = new UiLabeled({.label = field.label, .child = box});
    // Told once the field has been drawn, as the editor expects.
    QPointer<QLabel> guard(box);
    QTimer::singleShot(0, box, [guard, valid = !image.isNull(), report = std::move(field.onValidityChanged)] {
        if (guard && report)
            report(valid);
    });
    return labeled;
}

} // namespace panel::detail::ButtonEditorFields
