/*
 * Puts an icon dropdown and a preview of the current icon in one row under a caption. The
 * constructor makes the lasting widgets, then build() fills them, as it does again after each
 * setOptions(). A build keeps the dropdown and gives it a new description, but replaces the
 * preview. Both report to the owner's onChanged, the preview's callback with no icon.
 */
#include "panel_app/views/components/form/icon_picker.h"

#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/icon/ui_icon_preview.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace panel::detail {

namespace {

constexpr int iconPreviewGap = 8;

} // namespace

IconPicker::IconPicker(IconPickerOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    m_row = new QWidget;
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(iconPreviewGap);
    m_dropdown = new Dropdown({});
    row->addWidget(m_dropdown, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_labeled = new UiLabeled({.label = m_options.label, .child = m_row, .width = m_options.width, .required = m_options.required}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labeled);
    build();
}

void IconPicker::setOptions(IconPickerOptions options)
{
    m_options = std::move(options);
    m_labeled->setLabel(m_options.label);
    m_labeled->setRequired(m_options.required);
    build();
}

void IconPicker::build()
{
    // The preview's callback shares this copy. If the handler calls setOptions(), m_options is
    // replaced while the function that is running stays alive.
    auto onChanged = std::make_shared<UiDropdown::IconChanged>(m_options.onChanged);
    m_dropdown->setDescription(UiDropdown::iconPicker(m_options.icons, m_options.icon, *onChanged, m_options.width));

    // The preview's hover starts cleared at each build: a new one replaces
    // it. The old one may be running its delete button's press right now.
    if (m_preview) {
        m_row->layout()->removeWidget(m_preview);
        m_preview->hide();
        m_preview->deleteLater();
    }
    m_preview = new UiIconPreview(m_options.icon, [onChanged] {
        if (*onChanged)
            (*onChanged)(std::nullopt);
    });
    // Index 1 is between the dropdown and the trailing stretch, which keeps both at the left.
    static_cast<QHBoxLayout*>(m_row->layout())->insertWidget(1, m_preview, 0, Qt::AlignVCenter);
}

} // namespace panel::detail
