/*
 * Edits a device's command list and command format on a working copy, which reaches the device
 * only in onSave(). The copy is two parallel lists of text controllers, where the same index in
 * both makes up one command, so additions and removals must touch both. Adding, deleting and
 * changing the format rebuild all rows from these lists. The fields report their errors by
 * controller, and enabled() decides whether the page can be submitted.
 */
#include "panel_app/views/device/commands_edit_page.h"

#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/device_references.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/helper/convert_command_format.h"
#include "panel_app/utils/helper/validators.h"
#include "panel_app/views/components/form/radio_row_selector.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/internal/dialog_content.h"
#include "panel_app/views/components/internal/editor_dialog_scaffold.h"
#include "panel_app/views/components/others/ui_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace panel::detail {

namespace {

constexpr QRgb redColor = 0xFFF44336;
constexpr int fieldWidth = 610;

// A HEX command as stored: upper-case two-digit tokens joined by single
// blanks ("1a 2" is "1A 02").
QString hexNormalForm(const QString& text)
{
    // Text that cannot be read as bytes comes back unchanged, so nothing typed is lost here.
    const std::optional<QByteArray> bytes = StringExtension::toBytes(text);
    return bytes ? QString::fromLatin1(bytes->toHex(' ').toUpper()) : text;
}

void clearLater(QLayout* layout)
{
    // takeAt() hands over the layout item but not its widget, so each is disposed of separately.
    // The widget is deleted later because the call may come from a button inside that very row;
    // hiding it keeps it from showing next to the new rows.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

CommandsEditPage::CommandsEditPage(std::shared_ptr<TouchConfig> config, QString uuid, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_uuid(std::move(uuid))
    , m_onBack(std::move(onBack))
{
    // Without a config or a matching device both lists stay empty and the defaults stand.
    if (const TouchDevice* device = m_config ? m_config->devices.find(m_uuid) : nullptr) {
        m_commandFormat = device->commandFormat;
        m_telnet = device->protocol == Protocol::telnet;
        for (const auto& [name, command] : device->presetCommands) {
            // The controllers hold copies of the texts, so leaving without saving needs no undo.
            m_names << newController(name);
            m_contents << newController(command);
        }
    }

    // Only TCP and UDP links can send raw bytes.
    m_formatSelector = new CommandFormatSelector(!m_telnet, m_commandFormat, [this](CommandFormat format) { onCommandFormatChanged(format); });
    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(10);
    auto* setLabel = new UiLabeled({.label = QStringLiteral("Command Set:"), .child = m_rows, .width = 680});
    ButtonBase* add = UiButton::icon([this] { onAdd(); }, QStringLiteral("icon-add-setbtn"),
        {.enabled = m_names.size() < ConfigLimits::maxDeviceCommands,
            .height = 40,
            .iconColor = Theme::current().primaryColor(),
            .key = QStringLiteral("command-add"),
            .minWidth = 40,
            .size = 32});
    add->setRowEdit(ButtonBase::RowEdit::adds);
    auto* addRow = new QWidget;
    auto* addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(10, 0, 0, 0);
    addLayout->addWidget(add);
    addLayout->addStretch(1);

    auto* body = new DialogContent({.children = {m_formatSelector, setLabel, addRow}, .width = 680, .padding = QMargins(0, 20, 0, 20)});
    m_scaffold
        = new EditorDialogScaffold({.body = body, .submitEnabled = enabled(), .onCancel = [this] { onCancel(); }, .onSubmit = [this] { onSave(); }});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    rebuildRows();
}

CommandsEditPage::~CommandsEditPage()
{
    // This empties the lists without deleting the controllers. They were created with the page as
    // parent, and Qt destroys them with it, after the page's own members are gone.
    m_names.clear();
    m_contents.clear();
    dispose();
}

TextController* CommandsEditPage::newController(const QString& text)
{
    // Owned by the page and not by a row, so the typed text survives when rebuildRows() throws the
    // row's widgets away.
    auto* controller = new TextController(text, this);
    return controller;
}

void CommandsEditPage::rebuild()
{
    m_scaffold->setSubmitEnabled(enabled());
}

void CommandsEditPage::rebuildRows()
{
    // All rows are made again, since each has its index fixed in its number, its delete handler
    // and its uniqueness check. After row 1 is deleted, the former row 2 must act as row 1.
    clearLater(m_rowsLayout);
    // The old inputs live on until the event loop deletes them, but the name handlers walk this
    // list and must not reach them. buildRow() fills it again.
    m_nameInputs.clear();
    for (qsizetype k = 0; k < m_names.size(); ++k)
        m_rowsLayout->addWidget(buildRow(k));
    m_rows->adjustSize();
}

QWidget* CommandsEditPage::buildRow(qsizetype k)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("command-row-%1").arg(k));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* side = new QWidget;
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(0);
    ButtonBase* remove = UiButton::icon([this, k] { onDelete(k); }, QStringLiteral("icon-delete-setbtn"),
        {.height = 40, .iconColor = QColor::fromRgba(redColor), .key = QStringLiteral("command-delete"), .minWidth = 40, .size = 32});
    remove->setRowEdit(ButtonBase::RowEdit::deletes);
    sideColumn->addWidget(remove);
    auto* number = new QLabel(QString::number(k + 1));
    number->setObjectName(QStringLiteral("command-number"));
    number->setAlignment(Qt::AlignCenter);
    number->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 61); font-size: 16px; font-weight: bold; font-style: italic;"));
    sideColumn->addWidget(number);
    sideColumn->addStretch(1);
    layout->addWidget(side, 0, Qt::AlignTop);

    auto* fields = new QWidget;
    auto* fieldsColumn = new QVBoxLayout(fields);
    fieldsColumn->setContentsMargins(0, 0, 0, 0);
    fieldsColumn->setSpacing(5);
    // The uniqueness check collects the names at each call, so it sees what the other rows hold at
    // that moment. k is this row's own place in that list. The guarded pointer yields an empty
    // list once the page is gone.
    QPointer<CommandsEditPage> self = this;
    auto* name = new UiInput({.controller = m_names[k],
        .hint = QStringLiteral("Input the command name."),
        .width = fieldWidth,
        .required = true,
        .trim = true,
        .padding = QMargins(8, 0, 8, 0),
        .validators = {Validators::unique<QString>({.items =
                                                        [self] {
                                                            QList<QString> texts;
                                                            if (self) {
                                                                for (const TextController* controller : self->m_names)
                                                                    texts << controller->text();
                                                            }
                                                            return texts;
                                                        },
            .index = k})},
        .onError = reportTo(validator(), m_names[k])});
    name->setObjectName(QStringLiteral("command-name"));
    m_nameInputs << name;
    // A name that changes can make another row's name repeated, or no longer.
    connect(m_names[k], &TextController::textChanged, name, [this, name] {
        // The connection is tied to this name input and not to the longer-lived controller, so it
        // ends with the row. Otherwise each rebuild would leave one more handler on the same
        // controller. The changed field itself is skipped.
        for (UiInput* other : std::as_const(m_nameInputs)) {
            if (other != name)
                other->setOptions(other->options());
        }
    });
    // Outer blanks mean nothing in HEX and are trimmed. In the other formats they stay, as part of
    // the command.
    const bool hex = m_commandFormat == CommandFormat::hex;
    auto* content = new UiInput({.controller = m_contents[k],
        .hint = QStringLiteral("Input the command content."),
        .width = fieldWidth,
        .height = 50,
        .required = true,
        .trim = hex,
        .padding = QMargins(8, 8, 8, 8),
        .validators = {Validators::format(m_commandFormat)},
        .onError = reportTo(validator(), m_contents[k]),
        .multiline = true});
    content->setObjectName(QStringLiteral("command-content"));
    fieldsColumn->addWidget(name);
    fieldsColumn->addWidget(content);
    layout->addWidget(fields, 1);
    return row;
}

void CommandsEditPage::onCommandFormatChanged(CommandFormat format)
{
    if (format == m_commandFormat)
        return;
    QStringList converted;
    for (TextController* content : std::as_const(m_contents)) {
        // The conversion must read the text before the placeholder overwrites it.
        converted << convertCommandFormat(format, content->text());
        // A text that differs from the current one, so that every field
        // reports again under the new format, even where nothing changes.
        QString placeholder;
        // The seed only grows. With the seed at 6 and a field holding "7", the first try equals
        // the text, so the field gets "8".
        do
            placeholder = QString::number(++m_placeholderSeed);
        while (placeholder == content->text());
        content->setText(placeholder);
    }
    // Set before the rows are rebuilt, because buildRow() takes the validator and the trimming
    // from it.
    m_commandFormat = format;
    m_formatSelector->rebuild(m_commandFormat, !m_telnet);
    rebuildRows();
    // The deferred step works on this snapshot and not on m_contents: each text stays paired with
    // its controller even if a row is deleted in between, and a controller that is gone is
    // skipped.
    QList<QPointer<TextController>> contents;
    for (TextController* content : std::as_const(m_contents))
        contents << content;
    // Runs once control is back in the event loop, when the new fields are already attached to the
    // controllers and notice the change from placeholder to converted text. Tied to the page, it
    // is dropped if the page goes first.
    QTimer::singleShot(0, this, [contents, converted] {
        for (qsizetype k = 0; k < contents.size(); ++k) {
            if (contents[k])
                contents[k]->setText(converted[k]);
        }
    });
}

void CommandsEditPage::onAdd()
{
    // The limit is enforced here as well, whatever state the button is in.
    if (m_names.size() >= ConfigLimits::maxDeviceCommands)
        return;
    m_names << newController({});
    m_contents << newController({});
    rebuildRows();
    QPointer<CommandsEditPage> self = this;
    // The new row has to be laid out before the scroll bar's maximum includes it, so the maximum
    // is read only after the delay. By then the page may be closed or hidden, and nothing is
    // scrolled.
    QTimer::singleShot(Timings::current().editorScrollDelay, this, [self] {
        if (!self || !self->isVisible())
            return;
        QScrollArea* scroll = self->m_scaffold->scrollArea();
        if (!scroll)
            return;
        QScrollBar* bar = scroll->verticalScrollBar();
        if (QPropertyAnimation* animation = Animation::animate(bar, "value", bar->maximum(), std::chrono::milliseconds(200)))
            animation->setEasingCurve(QEasingCurve::InQuad);
    });
}

void CommandsEditPage::onDelete(qsizetype k)
{
    if (k < 0 || k >= m_names.size())
        return;
    // Taking the same index from both lists keeps names and contents paired. Each controller is
    // also withdrawn from validation, so that an error in the deleted row does not go on counting.
    removeValidatingTarget(m_names.takeAt(k));
    removeValidatingTarget(m_contents.takeAt(k));
    rebuildRows();
    // Removing a faulty row can make the rest valid, so the submit button is brought up to date.
    rebuild();
}

void CommandsEditPage::onSave()
{
    if (!enabled())
        return;
    // Looked up again and not remembered from the constructor, since the device may have been
    // removed while the page was open. In that case there is nothing to write and the page just
    // closes.
    TouchDevice* device = m_config ? m_config->devices.find(m_uuid) : nullptr;
    if (!device) {
        if (m_onBack)
            m_onBack();
        return;
    }
    const CommandFormat oldFormat = device->commandFormat;
    device->commandFormat = m_commandFormat;
    // The list is written from scratch, so deleted commands and old names disappear without being
    // tracked.
    device->presetCommands.clear();
    for (qsizetype k = 0; k < m_names.size(); ++k) {
        const QString content = m_contents[k]->text();
        device->presetCommands.insert(m_names[k]->text(), m_commandFormat == CommandFormat::hex ? hexNormalForm(content) : content);
    }
    // onBack() may destroy the page, so everything needed afterwards is copied first, the callback
    // included, and no member may be used after the call. The shared pointer keeps the config
    // alive until the conversion is done.
    const std::shared_ptr<TouchConfig> config = m_config;
    const QString uuid = m_uuid;
    const CommandFormat newFormat = m_commandFormat;
    const std::function<void()> onBack = m_onBack;
    if (onBack)
        onBack();
    // Commands stored elsewhere in the config for this device are converted only on a real change
    // of format. The device's own list was already written in the new one above.
    if (oldFormat != newFormat)
        DeviceReferences::convertCommands(*config, uuid, newFormat);
}

void CommandsEditPage::onCancel()
{
    if (m_onBack)
        m_onBack();
}

} // namespace panel::detail
