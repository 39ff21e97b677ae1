#pragma once

#include "panel_app/views/components/dialog/ui_dialog_content.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace panel {

class ButtonBase;
class TransferManagementDialogLogic;
class TransferStatusCell;

namespace detail {
class ButtonGroup;
}

// The body of "Transfer Management": the file and address rows, the table of
// panels found and the Cancel / Upgrade pair. Its creation registers the
// dialog's controller, which starts the discovery; its destruction removes
// it, which stops the discovery.
class UiTransferDialogContent : public UiDialogContent {
    Q_OBJECT
public:
    explicit UiTransferDialogContent(QWidget* parent = nullptr);
    ~UiTransferDialogContent() override;

    TransferManagementDialogLogic* logic() const { return m_logic; }

private:
    struct Row {
        QWidget* widget = nullptr;
        QCheckBox* check = nullptr;
        QList<QLabel*> cells; // one per column after "Check"
        TransferStatusCell* status = nullptr;
        // What the row shows: a refresh compares the panel with these, not
        // with its hundreds of widgets.
        bool shownCheck = false;
        QStringList shownTexts; // one per column after "Check"
        QString shownProgress;
    };

    QWidget* buildHeader() const;
    Row buildRow(int index);
    void refresh();
    void showRow(int index, Row& row, const QStringList& titles, qsizetype statusColumn);
    // Another refresh after the events that came meanwhile: rows remain to be built.
    void refreshLater();

    QPointer<TransferManagementDialogLogic> m_logic;
    ButtonBase* m_add = nullptr;
    detail::ButtonGroup* m_buttons = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<Row> m_rows;
    bool m_refreshPending = false;
    QMetaObject::Connection m_subscription;
};

} // namespace panel
