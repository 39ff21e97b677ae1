/*
 * Checks how an editor gathers the validation results of its inputs and turns them into an enabled
 * or disabled Save button. The inputs report through the callback from validator(), keyed by their
 * text controller; a message means an error and nullopt means valid. When the outcome changes, the
 * state calls rebuild(), where the sample editor updates its button. Further tests cover taking
 * controllers out, releasing them and reporting after the editor is destroyed. Disposal is checked
 * after settle(), through guarded pointers.
 */
#include "views/components/form/form_test.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/form/address_input.h"
#include "panel_app/views/components/form/port_input.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/internal/editor_state.h"

#include <QPointer>
#include <QVBoxLayout>

namespace panel::test {
namespace {

// An editor of an address and a port with a Save button.
class AddressEditor : public QWidget, public panel::detail::EditorState {
public:
    // Both controllers are children of the editor, so they die with it unless they are disposed
    // earlier. Save must exist before rebuild() runs, since that sets its state; the counter is
    // then reset so that tests see only later rebuilds.
    AddressEditor(const QString& ip, const QString& port)
    {
        address = new TextController(ip, this);
        portText = new TextController(port, this);
        auto* layout = new QVBoxLayout(this);
        addressInput = new panel::detail::AddressInput({.label = QStringLiteral("IP:"), .controller = address, .onValidate = validator()});
        portInput = new panel::detail::PortInput({.label = QStringLiteral("Port:"), .controller = portText, .onValidate = validator()});
        save = new ButtonBase;
        save->setText(QStringLiteral("Save"));
        layout->addWidget(addressInput);
        layout->addWidget(portInput);
        layout->addWidget(save);
        rebuild();
        rebuilds = 0;
    }

    // Reads the combined result afresh each time, so tests may also call it directly after
    // changing the set of targets.
    void rebuild() override
    {
        ++rebuilds;
        save->setButtonEnabled(enabled());
    }

    TextController* address = nullptr;
    TextController* portText = nullptr;
    panel::detail::AddressInput* addressInput = nullptr;
    panel::detail::PortInput* portInput = nullptr;
    ButtonBase* save = nullptr;
    int rebuilds = 0;
};

class EditorStateTest : public FormTest {};

TEST_F(EditorStateTest, SaveFollowsTheFieldsFromTheirFirstShow)
{
    auto* valid = place(new AddressEditor(QStringLiteral("10.0.0.1"), QStringLiteral("23")));
    EXPECT_TRUE(valid->save->isButtonEnabled());
    EXPECT_EQ(valid->rebuilds, 0) << "inputs that start valid say nothing";
    delete valid;

    // A new device: both fields are empty, and Save opens disabled.
    auto* editor = place(new AddressEditor({}, {}));
    EXPECT_FALSE(editor->save->isButtonEnabled());
    QTest::keyClicks(editor->addressInput->input()->field(), QStringLiteral("10.0.0.1"));
    // The address is valid by now, but the empty port still holds Save back: one error is enough.
    EXPECT_FALSE(editor->save->isButtonEnabled());
    QTest::keyClicks(editor->portInput->input()->field(), QStringLiteral("80"));
    EXPECT_TRUE(editor->save->isButtonEnabled());
    QTest::keyClicks(editor->portInput->input()->field(), QStringLiteral("000"));
    EXPECT_FALSE(editor->save->isButtonEnabled()) << "80000 is no port";
    // Two presses turn 80000 into 8000 and then 800, which is within the port range that ends at
    // 65535.
    QTest::keyClick(editor->portInput->input()->field(), Qt::Key_Backspace);
    QTest::keyClick(editor->portInput->input()->field(), Qt::Key_Backspace);
    EXPECT_TRUE(editor->save->isButtonEnabled());
}

TEST_F(EditorStateTest, EqualReportsRebuildOnce)
{
    auto* editor = place(new AddressEditor(QStringLiteral("10.0.0.1"), QStringLiteral("23")));
    editor->onValidate(editor->address, QStringLiteral("Invalid address format."));
    // The text differs but the controller was already in error, so the count stays at 1. Only a
    // change between valid and invalid rebuilds.
    editor->onValidate(editor->address, QStringLiteral("Required."));
    EXPECT_EQ(editor->rebuilds, 1);
    EXPECT_FALSE(editor->enabled());
    editor->onValidate(editor->address, std::nullopt);
    EXPECT_EQ(editor->rebuilds, 2);
    EXPECT_TRUE(editor->enabled());
    // An empty message is an error too.
    editor->onValidate(editor->portText, QString());
    EXPECT_FALSE(editor->enabled());
}

TEST_F(EditorStateTest, FilterSkipsHiddenInputs)
{
    auto* editor = place(new AddressEditor(QStringLiteral("10.0.0.1"), QStringLiteral("23")));
    editor->onValidate(editor->address, std::nullopt);
    editor->onValidate(editor->portText, QStringLiteral("Required."));
    EXPECT_FALSE(editor->enabled());
    // The controllers passed in are the ones to skip. Skipping the port hides its error, while
    // skipping the address leaves the port's error in force.
    EXPECT_TRUE(editor->enabledFilter({editor->portText}));
    EXPECT_FALSE(editor->enabledFilter({editor->address}));
}

TEST_F(EditorStateTest, RemovedRowNoLongerBlocksAndItsControllerIsDisposed)
{
    auto* editor = place(new AddressEditor({}, QStringLiteral("23")));
    ASSERT_FALSE(editor->save->isButtonEnabled());
    QPointer<TextController> removed = editor->address;
    // The input goes first because it works on the controller, which the next call disposes. After
    // that, editor->address still holds the old pointer and must not be used again.
    delete editor->addressInput;
    editor->removeValidatingTarget(editor->address);
    editor->rebuild();
    EXPECT_TRUE(editor->save->isButtonEnabled());
    settle();
    EXPECT_TRUE(removed.isNull());

    // Taken out without being disposed, a field shown again reports again.
    QPointer<TextController> kept = editor->portText;
    editor->portText->setText({});
    ASSERT_FALSE(editor->save->isButtonEnabled());
    editor->portInput->hide();
    // Passing false forgets the controller's result but keeps the controller alive, as the hidden
    // input still needs it when it is shown again.
    editor->removeValidatingTarget(editor->portText, false);
    editor->rebuild();
    EXPECT_TRUE(editor->save->isButtonEnabled());
    editor->portInput->show();
    settle();
    EXPECT_FALSE(editor->save->isButtonEnabled());
    EXPECT_FALSE(kept.isNull());
}

TEST_F(EditorStateTest, DisposeReleasesReportedControllersOnly)
{
    auto* editor = place(new AddressEditor({}, QStringLiteral("23")));
    QPointer<TextController> reported = editor->address;
    // This controller is never given to an input or to onValidate(), so the state knows nothing of
    // it and must leave it to its parent.
    auto* unreported = new TextController(content);
    QPointer<TextController> neverReported = unreported;
    editor->dispose();
    EXPECT_FALSE(editor->isMounted());
    settle();
    EXPECT_TRUE(reported.isNull());
    EXPECT_FALSE(neverReported.isNull());
}

TEST_F(EditorStateTest, ReportAfterTheEditorIsGoneIsIgnored)
{
    auto* editor = place(new AddressEditor(QStringLiteral("10.0.0.1"), QStringLiteral("23")));
    // The callback is copied out and outlives the editor, as one held by a late input could. The
    // report needs a controller from outside, because the editor's own are deleted along with it.
    const OnValidate report = editor->validator();
    auto* stray = new TextController(content);
    delete editor;
    report(stray, QStringLiteral("Required."));
    // Getting this far is the result: the call must return without touching the deleted editor.
    SUCCEED();
}

} // namespace
} // namespace panel::test
