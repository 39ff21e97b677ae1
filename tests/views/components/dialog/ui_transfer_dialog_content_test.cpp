#include "panel_app/views/components/dialog/ui_transfer_dialog_content.h"

#include "modules/transmission/transfer_test.h"
#include "panel_app/domain/value/device_transfer_status.h"
#include "panel_app/domain/value/enum_names.h"
#include "panel_app/modules/transmission/udp_search_client.h"
#include "panel_app/modules/transmission/udp_search_server.h"
#include "panel_app/platform/core/file_dialogs.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/dialog/show_transfer_dialog.h"
#include "panel_app/views/components/dialog/transfer_management_dialog_logic.h"
#include "panel_app/views/components/form/ui_input.h"
#include "support/descriptor_table_size.h"
#include "support/screen_audit.h"
#include "support/scripted_file_dialogs.h"
#include "support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include <sys/resource.h>

namespace panel::test {
namespace {

// Counts the layout requests the given objects (all of them, when one
// is the application) receive while it lives.
class LayoutRequests : public QObject {
public:
    explicit LayoutRequests(const QList<QObject*>& watched)
    {
        for (QObject* object : watched)
            object->installEventFilter(this);
    }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_count = 0;
};

class UiTransferDialogContentTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        dialogs = ScriptedFileDialogs::install();
    }
    void TearDown() override
    {
        FileDialogs::install(nullptr);
        TransferTest::TearDown();
    }

    template<typename T = QWidget>
    T* find(const QString& key) const
    {
        const QList<OverlayHandle> entries = host->entries();
        for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
            if (it->widget()) {
                if (T* widget = it->widget()->findChild<T*>(key))
                    return widget;
            }
        }
        return nullptr;
    }
    TransferManagementDialogLogic* logic() const { return StateContainer::instance().find<TransferManagementDialogLogic>(); }
    ButtonBase* upgradeButton() const
    {
        for (ButtonBase* button : find<UiTransferDialogContent>(QString())->findChildren<ButtonBase*>()) {
            if (button->text() == QStringLiteral("Upgrade"))
                return button;
        }
        return nullptr;
    }
    ButtonBase* cancelButton() const
    {
        for (ButtonBase* button : find<UiTransferDialogContent>(QString())->findChildren<ButtonBase*>()) {
            if (button->text() == QStringLiteral("Cancel"))
                return button;
        }
        return nullptr;
    }
    // Opens the dialog with the panel answering.
    void openWithPanel()
    {
        ASSERT_TRUE(UdpSearchServer::getInstance().openBroadcastSocketServer());
        ASSERT_TRUE(showTransferDialog().isOpen());
        ASSERT_TRUE(waitUntil([&] { return find<QCheckBox>(QStringLiteral("transfer-check-0")) != nullptr; }));
    }

    std::shared_ptr<ScriptedFileDialogs> dialogs;
};

TEST_F(UiTransferDialogContentTest, ShowsTheFieldsTheColumnsAndAFoundPanelsRow)
{
    openWithPanel();
    EXPECT_EQ(find<QLabel>(QStringLiteral("dialog-title"))->text(), QStringLiteral("Transfer Management"));
    for (const char* title : {"Check", "IP Address", "Device Name", "Version", "File Name", "Status"})
        EXPECT_NE(find<QLabel>(QStringLiteral("transfer-header-") + QLatin1String(title)), nullptr) << title;
    EXPECT_EQ(find<QLabel>(QStringLiteral("transfer-cell-0-IP Address"))->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("transfer-cell-0-File Name"))->text(), QStringLiteral("None"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("transfer-cell-0-Status"))->text(), QStringLiteral("online"));
    EXPECT_EQ(find<QCheckBox>(QStringLiteral("transfer-check-1")), nullptr);
}

TEST_F(UiTransferDialogContentTest, SelectFillsThePathAndUpgradeNeedsAFileACheckAndAnOnlinePanel)
{
    openWithPanel();
    ButtonBase* upgrade = upgradeButton();
    ASSERT_NE(upgrade, nullptr);
    find<QCheckBox>(QStringLiteral("transfer-check-0"))->setChecked(true);
    EXPECT_FALSE(upgrade->isButtonEnabled()); // no file yet

    const QString pack = writeConfigPack(QStringLiteral("room1.orvane"));
    dialogs->answerOpen({pack});
    find<ButtonBase>(QStringLiteral("dialog-select"))->click();
    ASSERT_TRUE(waitUntil([&] { return logic()->state().filePathController.text() == pack; }));
    ASSERT_EQ(dialogs->openRequests().size(), 1u);
    EXPECT_EQ(dialogs->openRequests().front().title, QStringLiteral("Choose Touch File"));
    EXPECT_TRUE(upgrade->isButtonEnabled());

    find<QCheckBox>(QStringLiteral("transfer-check-0"))->setChecked(false);
    EXPECT_FALSE(upgrade->isButtonEnabled());

    // A cancelled choice keeps the file.
    dialogs->answerOpen({});
    find<ButtonBase>(QStringLiteral("dialog-select"))->click();
    processEventsFor(50ms);
    EXPECT_EQ(logic()->state().filePathController.text(), pack);
}

TEST_F(UiTransferDialogContentTest, ACheckedOfflinePanelAndAnUncheckedOnlineOneEnableUpgradeWhichThenSendsNothing)
{
    ASSERT_TRUE(showTransferDialog().isOpen());
    UdpSearchClient& client = UdpSearchClient::getInstance();
    client.handleResponseData(QStringLiteral("Tavela:Info_{\"ip\":\"127.0.0.7\"}"), QStringLiteral("127.0.0.7"));
    client.handleResponseData(QStringLiteral("Tavela:Info_{\"ip\":\"127.0.0.8\"}"), QStringLiteral("127.0.0.8"));
    client.deviceList().at(0)->status = DeviceTransferStatus::offline;
    logic()->state().filePathController.setText(writeConfigPack(QStringLiteral("a.orvane")));
    logic()->changeCheck(0, true);
    ButtonBase* upgrade = upgradeButton();
    ASSERT_TRUE(upgrade->isButtonEnabled());
    upgrade->click();
    EXPECT_FALSE(upgrade->isButtonEnabled());
    ASSERT_TRUE(waitUntil([&] { return upgrade->isButtonEnabled(); }, 50ms));
    EXPECT_FALSE(logged(QStringLiteral("onUpgrade:")));
}

TEST_F(UiTransferDialogContentTest, AddWithAnEmptyAddressDoesNothing)
{
    ASSERT_TRUE(showTransferDialog().isOpen());
    auto* add = find<ButtonBase>(QStringLiteral("dialog-add"));
    ASSERT_NE(add, nullptr);
    add->click();
    EXPECT_TRUE(add->isButtonEnabled());
    processEventsFor(50ms);
    EXPECT_TRUE(UdpSearchClient::getInstance().addedAddresses().isEmpty());
}

TEST_F(UiTransferDialogContentTest, AddIsDisabledWhileTheTypedAddressIsSearched)
{
    ASSERT_TRUE(UdpSearchServer::getInstance().openBroadcastSocketServer());
    ASSERT_TRUE(showTransferDialog().isOpen());
    logic()->state().addressController.setText(QStringLiteral("127.0.0.1"));
    auto* add = find<ButtonBase>(QStringLiteral("dialog-add"));
    add->click();
    EXPECT_FALSE(add->isButtonEnabled());
    ASSERT_TRUE(waitUntil([&] { return add->isButtonEnabled(); }));
    EXPECT_EQ(logic()->state().addressController.text(), QStringLiteral("127.0.0.1"));
}

// The address typed as a person types it, cut and pasted back, added with
// a click.
TEST_F(UiTransferDialogContentTest, AnAddressTypedPastedAndAddedWithRealKeys)
{
    ASSERT_TRUE(UdpSearchServer::getInstance().openBroadcastSocketServer());
    ASSERT_TRUE(showTransferDialog().isOpen());
    QLineEdit* field = nullptr;
    for (QLineEdit* edit : find<UiTransferDialogContent>(QString())->findChildren<QLineEdit*>()) {
        if (!edit->isReadOnly())
            field = edit;
    }
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("127.0.0.1"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(logic()->state().addressController.text(), QStringLiteral("127.0.0.1"));

    // Tab leaves the field for the next control; the typed text stays.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("127.0.0.1"));

    auto* add = find<ButtonBase>(QStringLiteral("dialog-add"));
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    ASSERT_TRUE(waitUntil([&] { return UdpSearchClient::getInstance().addedAddresses().contains(QStringLiteral("127.0.0.1")); }));

    // Escape does what a tap outside does, and a form's dialog stays for
    // that: nothing typed is lost to a stray key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    processEventsFor(50ms);
    ASSERT_NE(find<UiTransferDialogContent>(QString()), nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("127.0.0.1"));
}

TEST_F(UiTransferDialogContentTest, EachRowShowsItsPanelsProgress)
{
    openWithPanel();
    QLabel* progress = find<QLabel>(QStringLiteral("transfer-progress-0"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->text().isEmpty());
    // A change of progress is drawn once the events of the moment are handled.
    logic()->updateProgress(TransferProgressStatus::uploading, logic()->recordAt(0));
    ASSERT_TRUE(waitUntil([&] { return progress->text() == QStringLiteral("uploading"); }));
    EXPECT_TRUE(progress->isVisibleTo(window.get()));
    logic()->updateProgress(TransferProgressStatus::success, logic()->recordAt(0));
    ASSERT_TRUE(waitUntil([&] { return progress->text() == QStringLiteral("success"); }));

    // Both texts of the Status cell are whole, side by side on its one line,
    // whichever the status (the longer one moves the progress along).
    QLabel* status = find<QLabel>(QStringLiteral("transfer-cell-0-Status"));
    ASSERT_NE(status, nullptr);
    for (const DeviceTransferStatus shown : {DeviceTransferStatus::online, DeviceTransferStatus::offline, DeviceTransferStatus::online}) {
        SCOPED_TRACE(enumName(shown).toStdString());
        logic()->recordAt(0)->status = shown;
        logic()->update();
        ASSERT_TRUE(waitUntil([&] { return status->text() == enumName(shown); }));
        QCoreApplication::processEvents();
        const QRect statusBox(status->mapTo(window.get(), QPoint()), status->size());
        const QRect progressBox(progress->mapTo(window.get(), QPoint()), progress->size());
        EXPECT_FALSE(statusBox.intersects(progressBox));
        EXPECT_EQ(statusBox.top(), progressBox.top());
        EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(status->text()));
        EXPECT_GE(progress->width(), progress->fontMetrics().horizontalAdvance(progress->text()));
    }
}

// Hundreds of rows change their progress during a site's upgrade: a change
// repaints its text and lays out nothing, neither its cell nor its row nor
// the list of rows (a layout would place every widget of the row again, and
// the next repaint would look at each of them).
TEST_F(UiTransferDialogContentTest, AChangeOfProgressLaysOutNothing)
{
    openWithPanel();
    QWidget* row = find<QWidget>(QStringLiteral("transfer-row-0"));
    QLabel* progress = find<QLabel>(QStringLiteral("transfer-progress-0"));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(progress, nullptr);
    // The row's building lays it out first, in a chain of posted requests
    // from its cells up to the list, one step a round of posted events: a
    // loaded machine can have shown it before the chain's end. It has
    // ended once a round delivers no layout request at all.
    ASSERT_TRUE(waitUntil([] {
        const LayoutRequests delivered({QCoreApplication::instance()});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return delivered.count() == 0;
    }));
    LayoutRequests requests({progress->parentWidget(), row, row->parentWidget()});
    for (const TransferProgressStatus status : {TransferProgressStatus::uploading, TransferProgressStatus::success, TransferProgressStatus::error}) {
        logic()->updateProgress(status, logic()->recordAt(0));
        ASSERT_TRUE(waitUntil([&] { return progress->text() == enumName(status); }));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(requests.count(), 0);
}

// A site's uploads open a socket per panel from the window's thread: the
// descriptor table has grown for the list's bound by then.
TEST_F(UiTransferDialogContentTest, OpeningGrowsTheDescriptorTableForTheListsBound)
{
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const long wanted = std::min<long>(UdpSearchClient::maxPanels, static_cast<long>(limit.rlim_cur));
    ASSERT_TRUE(showTransferDialog().isOpen());
    EXPECT_TRUE(waitUntil([&] { return descriptorTableSize() >= wanted; })) << descriptorTableSize();
}

// The panel list lies on the dialog's grey, not see-through onto what is under the dialog.
TEST_F(UiTransferDialogContentTest, TheListIsDrawnOnTheDialogsGround)
{
    openWithPanel();
    auto* list = find<QWidget>(QStringLiteral("transfer-list"));
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    const QPoint belowRows = list->mapTo(window.get(), QPoint(list->width() / 2, list->height() - 10));
    EXPECT_EQ(shot.pixelColor(belowRows).rgb(), QColor(0x42, 0x42, 0x42).rgb()) << qPrintable(shot.pixelColor(belowRows).name());
}

// The check box stands out from the dialog's grey (3 : 1, as rendered), and
// each field keeps a gap of that grey to its button.
TEST_F(UiTransferDialogContentTest, TheCheckBoxShowsAndEachFieldStandsApartFromItsButton)
{
    // The designer's window, in which the whole dialog shows.
    window->resize(1920, 1080);
    openWithPanel();
    QCoreApplication::processEvents();
    QStringList found;
    for (const AuditFailure& failure : ScreenAudit::check(window.get(), QStringLiteral("transfer"))) {
        if (failure.object == QLatin1String("transfer-check-0"))
            found << failure.problem;
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral("; ")).toStdString();

    const QImage shot = window->grab().toImage();
    const TransferManagementDialogState& state = logic()->state();
    for (const auto& [controller, key] :
        {std::pair{&state.filePathController, QStringLiteral("dialog-select")}, std::pair{&state.addressController, QStringLiteral("dialog-add")}}) {
        SCOPED_TRACE(key.toStdString());
        UiInput* input = nullptr;
        for (UiInput* each : find<UiTransferDialogContent>(QString())->findChildren<UiInput*>()) {
            if (each->controller() == controller)
                input = each;
        }
        ASSERT_NE(input, nullptr);
        auto* button = find<QWidget>(key);
        ASSERT_NE(button, nullptr);
        const QWidget* field = input->field();
        const int fieldRight = field->mapTo(window.get(), QPoint(field->width(), 0)).x();
        const QPoint buttonLeft = button->mapTo(window.get(), QPoint(0, button->height() / 2));
        EXPECT_GE(buttonLeft.x() - fieldRight, 8);
        EXPECT_EQ(shot.pixelColor(fieldRight + 3, buttonLeft.y()).rgb(), QColor(0x42, 0x42, 0x42).rgb());
    }
}

TEST_F(UiTransferDialogContentTest, ClosingStopsTheSearchAndReopeningStartsEmpty)
{
    openWithPanel();
    logic()->state().addressController.setText(QStringLiteral("127.0.0.3"));
    find<QCheckBox>(QStringLiteral("transfer-check-0"))->setChecked(true);
    cancelButton()->click();
    EXPECT_TRUE(host->entries().isEmpty());
    // The content goes, and its controller with it, once the close has returned.
    ASSERT_TRUE(waitUntil([&] { return logic() == nullptr; }));
    UdpSearchClient& client = UdpSearchClient::getInstance();
    EXPECT_FALSE(client.isSearching());
    EXPECT_FALSE(client.isOpen());
    EXPECT_TRUE(client.deviceList().isEmpty());

    UdpSearchServer::getInstance().closeBroadcastSocket();
    ASSERT_TRUE(showTransferDialog().isOpen());
    EXPECT_EQ(logic()->rowCount(), 0);
    EXPECT_EQ(find<QCheckBox>(QStringLiteral("transfer-check-0")), nullptr);
    EXPECT_TRUE(logic()->state().addressController.text().isEmpty());
    EXPECT_TRUE(logic()->state().filePathController.text().isEmpty());
    EXPECT_TRUE(find<ButtonBase>(QStringLiteral("dialog-add"))->isButtonEnabled());
    EXPECT_FALSE(upgradeButton()->isButtonEnabled());
    // A second launch while it is open shows nothing new.
    const qsizetype open = host->entries().size();
    showTransferDialog();
    EXPECT_EQ(host->entries().size(), open);
}

TEST_F(UiTransferDialogContentTest, WithTheDialogClosedTheCallbacksOnlyLog)
{
    EXPECT_EQ(TransferManagementDialogLogic::getTransferLogic(), nullptr);
    TransferManagementDialogLogic::notifyLogic();
    EXPECT_TRUE(logged(TransferManagementDialogLogic::noLogicMessage));
}

} // namespace
} // namespace panel::test
