#pragma once

#include "panel_app/domain/value/touch_button_type.h"
#include "panel_app/views/components/dialog/ui_dialog_content.h"

#include <QList>

#include <functional>

namespace panel {

class ButtonTile;

using ButtonTypeSelected = std::function<void(TouchButtonType)>;

// Opens "Add Button", the picker of the kind of a new button for an empty
// cell. A tap on a tile closes it and then passes the tile's kind; the
// close button closes it without a choice.
void showButtonTypeSelectDialog(ButtonTypeSelected onSelected);

// The picker's content: one tile per kind that a cell can take.
class UiSelectButtonDialogContent : public UiDialogContent {
    Q_OBJECT
public:
    // The kinds offered, in the order shown: every kind but source, sink and matrix.
    static QList<TouchButtonType> offeredKinds();

    explicit UiSelectButtonDialogContent(ButtonTypeSelected onSelected, QWidget* parent = nullptr);

    QList<ButtonTile*> tiles() const { return m_tiles; }
    // The tap on a tile.
    void select(TouchButtonType kind);

private:
    ButtonTypeSelected m_onSelected;
    QList<ButtonTile*> m_tiles;
    bool m_done = false;
};

} // namespace panel
