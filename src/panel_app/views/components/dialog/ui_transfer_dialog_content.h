#pragma once

#include "panel_app/views/components/dialog/ui_dialog_content.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QCheckBox;
class QLabel;

namespace panel {

class ButtonBase;
class TransferManagementDialogLogic;
class TransferRows;
class TransferStatusCell;
struct UdpSearchResponseEntity;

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
    // At a notification: the buttons at once, and every row built so far
    // set to its panel, a turn's share of them at a time (showRows).
    void refresh();
    // Sets rows to their panels from the cursor on for a turn's time, the
    // rest in the turns after, the dialog answering between them.
    void showRows();
    // Builds the rows still missing for a turn's time, each set to its
    // panel as it is built; the rest in the turns after, the dialog
    // answering between them.
    void buildRows();
    void showRow(int index, Row& row);

    QPointer<TransferManagementDialogLogic> m_logic;
    ButtonBase* m_add = nullptr;
    detail::ButtonGroup* m_buttons = nullptr;
    TransferRows* m_rowsList = nullptr;
    QList<Row> m_rows;
    // What the columns after "Check" show of a panel, and where "Status" is among them.
    QList<QString (*)(const UdpSearchResponseEntity&)> m_fields;
    qsizetype m_statusColumn = -1;
    QTimer m_buildTurn;
    QTimer m_showTurn;
    // The next row showRows sets, and how many the latest notification still wants set.
    qsizetype m_showNext = 0;
    qsizetype m_showLeft = 0;
    QMetaObject::Connection m_subscription;
};

} // namespace panel
