/*
 * Asks for the kind of a new button and hands the answer to a callback. Opening puts the content
 * into an edit dialog; its constructor lays the offered kinds out as one row of tiles. A tap on a
 * tile and the guide step both end in the same select method, where a done flag lets a single
 * choice through.
 */
#include "panel_app/views/components/dialog/button/button_type_select_dialog.h"

#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/others/button_tile.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/guide/app_guide_step.h"

#include <QGridLayout>

namespace panel {

QList<TouchButtonType> UiSelectButtonDialogContent::offeredKinds()
{
    QList<TouchButtonType> kinds;
    for (const TouchButtonType kind : enumValues<TouchButtonType>()) {
        if (kind != TouchButtonType::source && kind != TouchButtonType::sink && kind != TouchButtonType::matrix)
            kinds << kind;
    }
    return kinds;
}

UiSelectButtonDialogContent::UiSelectButtonDialogContent(ButtonTypeSelected onSelected, QWidget* parent)
    : UiDialogContent(parent)
    , m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("button-type-select"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    int column = 0;
    for (const TouchButtonType kind : offeredKinds()) {
        ButtonTile* tile = UiButton::touchButton([this, kind] { select(kind); }, kind);
        tile->setObjectName(QStringLiteral("button-type-") + enumName(kind));
        if (kind == TouchButtonType::setOnly)
            new AppGuideStep25(tile, {.onSelect = [this] { select(TouchButtonType::setOnly); }});
        grid->addWidget(tile, 0, column++);
        m_tiles << tile;
    }
}

void UiSelectButtonDialogContent::select(TouchButtonType kind)
{
    if (m_done)
        return;
    // Set before the close, so that a second tap or the guide step coming in meanwhile returns
    // above and the callback runs at most once.
    m_done = true;
    UiDialog::close(this);
    // Read from this object after the close, so the content has to stay alive until the callback
    // has returned.
    if (m_onSelected)
        m_onSelected(kind);
}

void showButtonTypeSelectDialog(ButtonTypeSelected onSelected)
{
    UiDialog::edit(new UiSelectButtonDialogContent(std::move(onSelected)), 180, QStringLiteral("Add Button"),
        {.guideBuilder = [](QWidget*, QWidget* box) -> QWidget* {
             new AppGuideStep24(box);
             return nullptr;
         },
            .width = 562});
}

} // namespace panel
