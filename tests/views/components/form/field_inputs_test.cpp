/*
 * Checks which message each form field reports for a text, along with its hints, limits and
 * layout. A field shares its text with the test through a TextController and reports through
 * onValidate, where nullopt means that the text is fine. The fixture's recorder gathers these
 * reports in one list, and the tests read its last entry or its length. Tables of texts build a
 * fresh field for each entry, while the other tests type into a placed field or set the
 * controller's text.
 */
#include "views/components/form/form_test.h"

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/form/address_input.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/hint_icon.h"
#include "panel_app/views/components/form/multiline_input.h"
#include "panel_app/views/components/form/name_hor_input.h"
#include "panel_app/views/components/form/name_input.h"
#include "panel_app/views/components/form/port_input.h"
#include "panel_app/views/components/form/source_value_input.h"
#include "panel_app/views/components/form/telnet_custom_input.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/form/user_input.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace panel::test {
namespace {

using panel::detail::AddressInput;
using panel::detail::NameHorInput;
using panel::detail::NameInput;
using panel::detail::PortInput;
using panel::detail::SourceValueInput;
using panel::detail::TelnetCustomInput;
using panel::detail::UserInput;

// The controller tells which field spoke, which matters when one input holds two fields that share
// a recorder.
struct Report {
    TextController* controller;
    std::optional<QString> message;
};

// One row of a table: the text a field starts with and the message expected for it, nullopt for a
// text that passes.
struct TextCase {
    QString text;
    std::optional<QString> message;
};

class FieldInputsTest : public FormTest {
protected:
    // The callback only appends, so it can be given to several fields and the order of their
    // reports is kept. It points at this fixture and must not be called after it is gone.
    OnValidate recorder()
    {
        return [this](TextController* controller, const std::optional<QString>& message) { reports.push_back({controller, message}); };
    }

    // The message a freshly shown field reports for `text` (none when it says nothing).
    template<typename Make>
    std::optional<QString> firstReport(const QString& text, Make make)
    {
        // Drops what the previous row left behind, or a field that stays silent would seem to
        // repeat the old message.
        reports.clear();
        // The text is in the controller before the field exists, so what gets reported is the
        // field's verdict on first showing and not its answer to an edit.
        auto* controller = new TextController(text, content);
        QWidget* input = place(make(controller));
        std::optional<QString> message;
        // A report of nullopt and no report at all both come out as nullopt, so a row that expects
        // none accepts either.
        if (!reports.empty()) {
            EXPECT_EQ(reports.back().controller, controller);
            message = reports.back().message;
        }
        // Each row removes its field, so fields don't pile up in the window and an old one can't
        // add to the next row's reports.
        delete input;
        return message;
    }

    std::vector<Report> reports;
};

TEST_F(FieldInputsTest, AddressInputChecksAddresses)
{
    const std::vector<TextCase> cases{
        {"", "Required."},
        {"10.0.0.1", std::nullopt},
        {"192.168.1.10", std::nullopt},
        {"10.0.0.00", std::nullopt},
        {"255.255.255.255", std::nullopt},
        {"192.168.1", "Invalid address format."},
        {"192.168.1.256", "Invalid address format."},
        {"192.168.01.010", "Invalid address format."},
        {"1.2.3.4.", "Invalid address format."},
        {"192.168..1", "Invalid address format."},
    };
    for (const TextCase& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, and the streamed text names the row
        // that failed.
        EXPECT_EQ(firstReport(c.text,
                      [this](TextController* controller) {
                          return new AddressInput({.label = QStringLiteral("IP Address:"), .controller = controller, .onValidate = recorder()});
                      }),
            c.message)
            << c.text.toStdString();
    }
}

TEST_F(FieldInputsTest, AddressInputChecksSubnetMasks)
{
    const std::vector<TextCase> cases{
        {"", "Required."},
        {"255.255.255.0", std::nullopt},
        {"255.255.0.0", std::nullopt},
        {"255.0.255.0", "Invalid subnet mask format."},
        {"255.255.255", "Invalid subnet mask format."},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(firstReport(c.text,
                      [this](TextController* controller) {
                          return new AddressInput(
                              {.label = QStringLiteral("Subnet Mask:"), .controller = controller, .subnetMask = true, .onValidate = recorder()});
                      }),
            c.message)
            << c.text.toStdString();
    }
}

TEST_F(FieldInputsTest, AddressInputTakesOnlyDigitsAndDots)
{
    auto* controller = new TextController(content);
    auto* input = place(new AddressInput({.label = QStringLiteral("IP:"), .controller = controller, .onValidate = recorder()}));
    EXPECT_EQ(qobject_cast<QLineEdit*>(input->input()->field())->placeholderText(), QStringLiteral("xxx.xxx.xxx.xxx"));
    // The star is there although the options never ask for it: an address is required by default,
    // which agrees with the "Required." for empty text.
    EXPECT_TRUE(showsStar(input->labeled()));
    QTest::keyClicks(input->input()->field(), QStringLiteral("10.a0.0.1"));
    EXPECT_EQ(controller->text(), QStringLiteral("10.0.0.1"));
    // Only the last report counts, as the text is a full address only after the final key.
    EXPECT_EQ(reports.back().message, std::nullopt);
}

// The value decides, not the length: 65535 passes even behind a long run of zeros, and 65536 is
// one too many. 4294967296 is 2 to the 32nd and would wrap to 0 in 32 bits, and the twenty nines
// don't fit in 64 bits, so both catch a conversion that overflows. A sign, a letter or a leading
// space is refused as well.
TEST_F(FieldInputsTest, PortInputChecksPorts)
{
    const std::vector<TextCase> cases{
        {"", "Required."},
        {"0", std::nullopt},
        {"23", std::nullopt},
        {"65535", std::nullopt},
        {"00080", std::nullopt},
        {"0000000000000000000065535", std::nullopt},
        {"65536", "Invalid port format."},
        {"99999999999999999999", "Invalid port format."},
        {"4294967296", "Invalid port format."},
        {"8o", "Invalid port format."},
        {"-1", "Invalid port format."},
        {" 80", "Invalid port format."},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(firstReport(c.text,
                      [this](TextController* controller) {
                          return new PortInput({.label = QStringLiteral("Port:"), .controller = controller, .onValidate = recorder()});
                      }),
            c.message)
            << c.text.toStdString();
    }
}

// With a limit of 25, the note counts down what is left, except that an empty required field says
// so instead of showing the count.
TEST_F(FieldInputsTest, NameInputCountsAndRefusesPastItsLimit)
{
    auto* controller = new TextController(content);
    auto* input = place(new NameInput({.label = QStringLiteral("Name:"),
        .controller = controller,
        .hint = QStringLiteral("Input the name"),
        .required = true,
        .trim = true,
        .maxLength = 25,
        .onValidate = recorder()}));
    EXPECT_EQ(input->input()->noteText(), QStringLiteral("Required."));
    controller->setText(QString(24, u'a'));
    EXPECT_EQ(input->input()->noteText(), QStringLiteral("Characters remaining: 1"));
    // One place is left after the 24 letters: "b" takes it and "c" is refused, which leaves 25
    // characters and 0 remaining.
    QTest::keyClicks(input->input()->field(), QStringLiteral("bc"));
    EXPECT_EQ(controller->text().size(), 25);
    EXPECT_EQ(input->input()->noteText(), QStringLiteral("Characters remaining: 0"));

    // Not required, so the empty field shows the full count of 25 and its label has no star.
    auto* empty = place(new NameInput({.label = QStringLiteral("Surname:"), .controller = new TextController(content), .maxLength = 25}));
    EXPECT_EQ(empty->input()->noteText(), QStringLiteral("Characters remaining: 25"));
    EXPECT_FALSE(showsStar(empty->labeled()));
}

TEST_F(FieldInputsTest, SourceValueInputShowsItsHelpOnlyWithAMessage)
{
    auto* plain
        = place(new SourceValueInput({.label = QStringLiteral("Value:"), .controller = new TextController(content), .onValidate = recorder()}));
    EXPECT_EQ(plain->findChild<panel::detail::HintIcon*>(), nullptr);
    // Reported without a `required` option, so an empty source value is refused by default.
    EXPECT_EQ(reports.back().message, QStringLiteral("Required."));
    EXPECT_EQ(qobject_cast<QLineEdit*>(plain->input()->field())->placeholderText(), QStringLiteral("Input the source value"));

    const QString help = QStringLiteral("The value will be used as the part of command of the Sink, \n"
                                        "and the wildcard $SRC will be replaced by the content of this field.");
    auto* helped = place(new SourceValueInput({.label = QStringLiteral("Value:"), .controller = new TextController(content), .hintMessage = help}));
    const auto* hint = helped->findChild<panel::detail::HintIcon*>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->message(), help);
    // Both tops are mapped into the same widget before they are compared. With the input at y 30,
    // the icon would start at 35.
    EXPECT_EQ(hint->mapTo(helped, QPoint()).y() - helped->input()->mapTo(helped, QPoint()).y(), 5);
}

TEST_F(FieldInputsTest, MultilineInputRunsTheOwnersRules)
{
    // An owner's rule returns a message for a text it refuses and nullopt for one it accepts. It
    // accepts empty text, as that has no space in it.
    const Validator noSpaces = [](const QString& text) -> std::optional<QString> {
        return text.contains(u' ') ? std::optional<QString>(QStringLiteral("No spaces.")) : std::nullopt;
    };
    // Starts with a space inside, so the owner's rule already speaks when the field is first
    // shown.
    auto* controller = new TextController(QStringLiteral("a b"), content);
    auto* input = place(new panel::detail::MultilineInput({.label = QStringLiteral("Command:"),
        .controller = controller,
        .hint = QStringLiteral("Input the command"),
        .required = true,
        .validators = {noSpaces},
        .key = QStringLiteral("command-0"),
        .onValidate = recorder()}));
    EXPECT_EQ(input->objectName(), QStringLiteral("command-0"));
    EXPECT_EQ(input->input()->fieldHeight(), 64);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().message, QStringLiteral("No spaces."));
    // The owner's rule has nothing against empty text, so this message comes from the field's own
    // `required` check.
    controller->setText({});
    EXPECT_EQ(reports.back().message, QStringLiteral("Required."));
}

TEST_F(FieldInputsTest, CommandInputTakesThePresetsText)
{
    TouchDevice device({.name = QStringLiteral("Display"), .ip = QStringLiteral("10.0.0.5"), .port = 23});
    device.presetCommands.insert(QStringLiteral("Power on"), QStringLiteral("PWR ON\r"));
    device.presetCommands.insert(QStringLiteral("Power off"), QStringLiteral("PWR OFF\r"));
    auto* controller = new TextController(QStringLiteral("old"), content);
    auto* input = place(panel::detail::MultilineInput::command(
        {.controller = controller, .device = &device, .label = QStringLiteral("Command:"), .onValidate = recorder(), .required = true}));
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(input->input()->field())->placeholderText(), QStringLiteral("Input the command"));
    ASSERT_NE(input->presetMenu(), nullptr);
    EXPECT_EQ(input->labeled()->trailing(), input->presetMenu());
    click(input->presetMenu()->child());
    // Entries are found by the preset's name, while the controller receives the command stored
    // under it, with its closing carriage return intact.
    click(byKey(input->presetMenu()->controller().popup(), QStringLiteral("dropdown-popup-item-Power off")));
    EXPECT_EQ(controller->text(), QStringLiteral("PWR OFF\r"));
    // "old" was a valid text and the preset is one too, so there was never a message to send. The
    // bare field below starts empty and reports at once.
    EXPECT_TRUE(reports.empty());

    // A command field without a device has a menu that can't be opened.
    auto* bare
        = place(panel::detail::MultilineInput::command(
                    {.controller = new TextController(content), .label = QStringLiteral("Command:"), .onValidate = recorder(), .required = true}),
            QPoint(20, 300));
    // The menu is still built without a device; it is its button that is disabled.
    EXPECT_FALSE(qobject_cast<ButtonBase*>(bare->presetMenu()->child())->isButtonEnabled());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().message, QStringLiteral("Required."));
}

// The callback is passed in but stays unused: neither the empty start, nor the typing, nor the
// emptied user name leads to a report.
TEST_F(FieldInputsTest, UserInputNeverReports)
{
    auto* user = new TextController(content);
    auto* password = new TextController(content);
    auto* input = place(new UserInput({.usernameController = user, .passwordController = password, .onValidate = recorder()}));
    QTest::keyClicks(input->usernameInput()->field(), QStringLiteral("admin"));
    QTest::keyClicks(input->passwordInput()->field(), QStringLiteral("secret"));
    user->setText({});
    settle();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(password->text(), QStringLiteral("secret"));
    // Only the display is masked; the controller holds the password as it was typed.
    EXPECT_EQ(qobject_cast<QLineEdit*>(input->passwordInput()->field())->echoMode(), QLineEdit::Password);
    EXPECT_EQ(input->width(), 370);
}

TEST_F(FieldInputsTest, TelnetCustomInputReportsTheEchoFieldOnly)
{
    auto* echo = new TextController(content);
    auto* value = new TextController(content);
    auto* input = place(new TelnetCustomInput({.echoLabel = QStringLiteral("Prompt"),
        .echoController = echo,
        .valueLabel = QStringLiteral("Reply"),
        .valueController = value,
        .obscureValue = true,
        .onValidate = recorder()}));
    // Both fields start empty, yet there is one report, from the echo field. The value field may
    // stay empty without a word.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].controller, echo);
    EXPECT_EQ(reports[0].message, QStringLiteral("Required."));
    // Takes the value field from empty to filled and back, the two changes that would make a
    // checked field speak. The count has to stay at 1.
    QTest::keyClicks(input->valueInput()->field(), QStringLiteral("x"));
    value->setText({});
    settle();
    EXPECT_EQ(reports.size(), 1u);
    // Six keys, but only one new report: the first key turns "Required." into no message, and the
    // other five leave that as it is. A report is sent when the verdict changes, not for each key.
    QTest::keyClicks(input->echoInput()->field(), QStringLiteral("login:"));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].controller, echo);
    EXPECT_EQ(reports[1].message, std::nullopt);

    QStringList captions;
    // The labels were given without a colon, so the one in each caption is added by the input.
    for (const QLabel* caption : input->findChildren<QLabel*>(QStringLiteral("labeled-caption")))
        captions << caption->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Prompt:"), QStringLiteral("Reply:")}));
}

// The filter applies to keys only. Typing "1a.2" loses its letter, while text set through the
// controller is shown whole, letters, slashes and space included.
TEST_F(FieldInputsTest, NameHorInputLimitsTypingButShowsAnyText)
{
    auto* controller = new TextController(content);
    auto* editable
        = place(new NameHorInput({.label = QStringLiteral("IP:"), .controller = controller, .hint = QStringLiteral("ip"), .editable = true}));
    QTest::keyClicks(editable->input()->field(), QStringLiteral("1a.2"));
    EXPECT_EQ(controller->text(), QStringLiteral("1.2"));

    auto* path = new TextController(content);
    // Without `editable` the field is read-only and serves to show a value that the controller
    // supplies.
    auto* readOnly = place(new NameHorInput({.label = QStringLiteral("File:"), .controller = path}));
    path->setText(QStringLiteral("/home/user/Panel config.orvane"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(readOnly->input()->field())->text(), QStringLiteral("/home/user/Panel config.orvane"));
    EXPECT_TRUE(qobject_cast<QLineEdit*>(readOnly->input()->field())->isReadOnly());
}

} // namespace
} // namespace panel::test
