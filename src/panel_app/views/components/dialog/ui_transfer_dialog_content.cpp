#include "panel_app/views/components/dialog/ui_transfer_dialog_content.h"

#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/dialog/transfer_management_dialog_logic.h"
#include "panel_app/views/components/dialog/transfer_rows.h"
#include "panel_app/views/components/dialog/transfer_status_cell.h"
#include "panel_app/views/components/form/check_box_style.h"
#include "panel_app/views/components/form/name_hor_input.h"
#include "panel_app/views/components/internal/button_group.h"
#include "panel_app/views/components/internal/scroll_area.h"
#include "panel_app/views/components/others/ui_button.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace panel {

namespace {

constexpr int sideMargin = 42;
constexpr int endMargin = 20;
constexpr int transferCellHeight = 32;
constexpr int cellGap = 1;
constexpr int dividerHeight = 5;
// A burst of answers can list a thousand panels at once: their rows are
// built for this long a turn of the event loop, the rest in the turns
// after, so that the dialog answers meanwhile.
constexpr std::chrono::milliseconds rowsBuildTurn{10};
// A site's upgrade changes the progress of hundreds of rows in the same
// moments: a notification sets its rows for this long a turn (one row at
// least), the rest in the turns after.
constexpr std::chrono::microseconds rowsShowTurn{250};
constexpr int fieldButtonGap = 10;
// Between a row's status and its progress.
constexpr int progressGap = 6;

constexpr int textPixels = 14;
const QColor textColour(0xF2, 0xF2, 0xF2);
const QColor progressColour(0xBD, 0xBD, 0xBD);
const QColor dividerColour(255, 255, 255, 60);

const QString checkTitle = QStringLiteral("Check");
const QString statusTitle = QStringLiteral("Status");

// A row of cells with the header's widths and gaps, one line high; "File Name" takes what remains.
template<typename MakeCell>
QWidget* cellRow(const TransferManagementDialogState& state, MakeCell makeCell)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bool first = true;
    for (const auto& [title, width] : state.tableHeaders) {
        if (!first)
            layout->addSpacing(cellGap);
        first = false;
        QWidget* cell = makeCell(title);
        // A cell of a fixed width is of a fixed size: a change of its text
        // then lays out the cell alone, not its row and every row below it
        // (hundreds of rows change their status at a site's upgrade).
        if (width)
            cell->setFixedSize(*width, transferCellHeight);
        else
            cell->setMinimumHeight(transferCellHeight);
        layout->addWidget(cell, width ? 0 : 1);
    }
    return row;
}

// A cell's text. The rows' cells take their colour and size from the list
// (TransferRows): a style sheet of each of their thousands of labels would
// be matched anew for each of them; the header's few are in bold.
QLabel* textCell(const QString& key)
{
    auto* label = new QLabel;
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void colourText(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QString cellKey(int index, const QString& title)
{
    return QStringLiteral("transfer-cell-%1-%2").arg(index).arg(title);
}

} // namespace

UiTransferDialogContent::UiTransferDialogContent(QWidget* parent)
    : UiDialogContent(parent)
{
    TransferManagementDialogLogic& logic = StateContainer::instance().put(std::make_unique<TransferManagementDialogLogic>());
    m_logic = &logic;
    logic.setView(this);
    TransferManagementDialogState& state = logic.state();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sideMargin, endMargin, sideMargin, endMargin);
    column->setSpacing(0);

    // Each field keeps a gap to its button: they are two controls.
    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(fieldButtonGap);
    fileRow->addWidget(new detail::NameHorInput({.label = QStringLiteral("Choose Touch File:"),
        .controller = &state.filePathController,
        .hint = QStringLiteral("Select the touch file"),
        .editable = false}));
    fileRow->addWidget(UiButton::primary(
                           [this] {
                               if (m_logic)
                                   m_logic->selectFile();
                           },
                           QStringLiteral("Select"), {.key = QStringLiteral("dialog-select")}),
        0, Qt::AlignTop);
    fileRow->addStretch(1);
    column->addLayout(fileRow);

    auto* addressRow = new QHBoxLayout;
    addressRow->setSpacing(fieldButtonGap);
    addressRow->addWidget(new detail::NameHorInput({.label = QStringLiteral("Device Address:"),
        .controller = &state.addressController,
        .hint = QStringLiteral("xxx.xxx.xxx.xxx"),
        .editable = true}));
    m_add = UiButton::primary(
        [this] {
            if (m_logic)
                m_logic->addDevice();
        },
        QStringLiteral("Add"), {.enabled = state.addBtnStatus, .key = QStringLiteral("dialog-add")});
    addressRow->addWidget(m_add, 0, Qt::AlignTop);
    addressRow->addStretch(1);
    column->addLayout(addressRow);

    column->addSpacing(10);
    column->addWidget(buildHeader());
    column->addSpacing(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("transfer-list"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    ScrollArea::useThinBars(scroll);
    m_rowsList = new TransferRows(transferCellHeight + dividerHeight);
    colourText(m_rowsList, textColour);
    QFont font = m_rowsList->font();
    font.setPixelSize(textPixels);
    m_rowsList->setFont(font);
    scroll->setWidget(m_rowsList);
    // The rows lie on the dialog's own grey: neither the list nor its view
    // fills a ground (the scroll area has its widget fill one).
    scroll->viewport()->setAutoFillBackground(false);
    m_rowsList->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    column->addSpacing(10);
    m_buttons = new detail::ButtonGroup({
        .cancelLabel = QStringLiteral("Cancel"),
        .submitLabel = QStringLiteral("Upgrade"),
        .submitEnabled = state.submitBtnStatus,
        .onCancel =
            [this] {
                if (m_logic)
                    m_logic->onBack();
            },
        .onSubmit =
            [this] {
                if (m_logic)
                    m_logic->onUpgrade();
            },
    });
    column->addWidget(m_buttons);

    for (const auto& header : state.tableHeaders) {
        if (header.first == checkTitle)
            continue;
        if (header.first == statusTitle)
            m_statusColumn = m_fields.size();
        m_fields << TransferManagementDialogLogic::fieldOf(header.first);
    }

    // A timer, not a posted call: the dialog's own timers and input come
    // between two turns of building, where a chain of posted calls would run
    // turn after turn before them.
    m_buildTurn.setSingleShot(true);
    m_buildTurn.setInterval(0);
    connect(&m_buildTurn, &QTimer::timeout, this, [this] { buildRows(); });
    m_showTurn.setSingleShot(true);
    m_showTurn.setInterval(0);
    connect(&m_showTurn, &QTimer::timeout, this, [this] { showRows(); });

    m_subscription = logic.subscribe(this, [this] { refresh(); });
    refresh();
    logic.onInit();
}

UiTransferDialogContent::~UiTransferDialogContent()
{
    QObject::disconnect(m_subscription);
    if (m_logic && StateContainer::instance().find<TransferManagementDialogLogic>() == m_logic.data())
        StateContainer::instance().remove<TransferManagementDialogLogic>();
}

QWidget* UiTransferDialogContent::buildHeader() const
{
    QWidget* header = cellRow(m_logic->state(), [](const QString& title) {
        QLabel* cell = textCell(QStringLiteral("transfer-header-") + title);
        cell->setStyleSheet(QStringLiteral("color: #F2F2F2; font-size: 14px; font-weight: bold;"));
        cell->setText(title);
        return cell;
    });
    header->setObjectName(QStringLiteral("transfer-header"));
    return header;
}

UiTransferDialogContent::Row UiTransferDialogContent::buildRow(int index)
{
    Row row;
    row.widget = new TransferRow;
    row.widget->setObjectName(QStringLiteral("transfer-row-%1").arg(index));
    auto* layout = new QVBoxLayout(row.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* cells = cellRow(m_logic->state(), [&](const QString& title) -> QWidget* {
        if (title == checkTitle) {
            row.check = new QCheckBox;
            row.check->setObjectName(QStringLiteral("transfer-check-%1").arg(index));
            // The platform's box is a black square on the dialog's grey.
            row.check->setStyle(CheckBoxStyle::shared());
            connect(row.check, &QCheckBox::toggled, this, [this, index](bool checked) {
                if (index < m_rows.size())
                    m_rows[index].shownCheck = checked;
                if (m_logic)
                    m_logic->changeCheck(index, checked);
            });
            return row.check;
        }
        QLabel* cell = textCell(cellKey(index, title));
        row.cells << cell;
        row.shownTexts << QString();
        if (title != statusTitle)
            return cell;
        // The status and, on the same line after it, the latest upload's
        // progress: the cell is one line high. The progress stays shown
        // while empty (it draws nothing then).
        QLabel* progress = textCell(QStringLiteral("transfer-progress-%1").arg(index));
        colourText(progress, progressColour);
        row.status = new TransferStatusCell(cell, progress, progressGap);
        return row.status;
    });
    layout->addWidget(cells);
    auto* divider = new QFrame;
    divider->setFixedHeight(dividerHeight);
    divider->setFrameShape(QFrame::HLine);
    divider->setLineWidth(1);
    colourText(divider, dividerColour);
    layout->addWidget(divider);
    return row;
}

void UiTransferDialogContent::refresh()
{
    if (!m_logic)
        return;
    const TransferManagementDialogState& state = m_logic->state();
    m_add->setButtonEnabled(state.addBtnStatus);
    m_buttons->setSubmitEnabled(state.submitBtnStatus);

    const int count = m_logic->rowCount();
    while (m_rows.size() > count) {
        m_rows.removeLast();
        m_rowsList->takeLast()->deleteLater();
    }
    // The rows still to set from an earlier notification are among these.
    m_showLeft = m_rows.size();
    showRows();
    if (m_rows.size() < count && !m_buildTurn.isActive())
        m_buildTurn.start();
}

void UiTransferDialogContent::showRows()
{
    if (!m_logic)
        return;
    QElapsedTimer turn;
    turn.start();
    const auto share = std::chrono::duration_cast<std::chrono::nanoseconds>(rowsShowTurn).count();
    while (m_showLeft > 0 && !m_rows.isEmpty()) {
        if (m_showNext >= m_rows.size())
            m_showNext = 0;
        showRow(static_cast<int>(m_showNext), m_rows[m_showNext]);
        ++m_showNext;
        --m_showLeft;
        if (turn.nsecsElapsed() >= share)
            break;
    }
    if (m_rows.isEmpty())
        m_showLeft = 0;
    if (m_showLeft > 0)
        m_showTurn.start();
}

void UiTransferDialogContent::buildRows()
{
    if (!m_logic)
        return;
    const int count = m_logic->rowCount();
    QElapsedTimer turn;
    turn.start();
    while (m_rows.size() < count && !turn.hasExpired(rowsBuildTurn.count())) {
        const int index = static_cast<int>(m_rows.size());
        m_rows << buildRow(index);
        m_rowsList->append(m_rows.last().widget);
        showRow(index, m_rows.last());
    }
    if (m_rows.size() < count)
        m_buildTurn.start();
}

void UiTransferDialogContent::showRow(int index, Row& row)
{
    // A notification comes for every change of any panel, hundreds of them
    // a second on a large site: only what differs from what the row shows
    // is set again, and only those widgets are drawn anew.
    const bool checked = m_logic->state().checkList.value(index);
    if (row.shownCheck != checked) {
        row.shownCheck = checked;
        const QSignalBlocker blocker(row.check);
        row.check->setChecked(checked);
    }
    const TransferManagementDialogLogic::Record record = m_logic->recordAt(index);
    for (int c = 0; c < row.cells.size() && c < m_fields.size(); ++c) {
        const auto field = m_fields.at(c);
        QString text = record && field ? field(*record) : QString();
        if (row.shownTexts.at(c) == text)
            continue;
        if (c == m_statusColumn)
            row.status->setStatus(text);
        else
            row.cells[c]->setText(text);
        row.shownTexts[c] = std::move(text);
    }
    QString progress = record ? record->progress : QString();
    if (row.shownProgress != progress) {
        row.status->setProgress(progress);
        row.shownProgress = std::move(progress);
    }
}

} // namespace panel
