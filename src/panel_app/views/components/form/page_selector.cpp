/*
 * Offers a choice of 1 to 6 in a captioned dropdown. The constructor creates the frame once, and
 * rebuild() fills it with a list showing the given value. The value is not stored here, so a pick
 * shows as current once the owner passes it to rebuild().
 */
#include "panel_app/views/components/form/page_selector.h"

#include "panel_app/views/components/form/labeled_dropdown.h"
#include "panel_app/views/components/form/ui_dropdown.h"

#include <QVBoxLayout>

namespace panel::detail {

PageSelector::PageSelector(std::function<void(int)> onChanged, int value, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
{
    m_body = new LabeledDropdown(QStringLiteral("Select number of pages per page:"), true, 260, LabeledDropdown::Messages::none, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);
    rebuild(value);
}

void PageSelector::rebuild(int value)
{
    // The list gets a copy of the callback rather than `this`, so a pick does not reach back into
    // the selector.
    m_body->build(UiDropdown::list<int>(
        QStringLiteral("Select number of pages per page"), QStringLiteral("No available page"), nullptr, value,
        [](const int& number) { return QString::number(number); }, QList<int>{1, 2, 3, 4, 5, 6},
        [onChanged = m_onChanged](const int& number) {
            if (onChanged)
                onChanged(number);
        },
        {.maxShownItems = 9, .width = 260}));
}

} // namespace panel::detail
