#pragma once

#include "panel_app/domain/value/command_format.h"
#include "panel_app/views/components/internal/editor_state.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace panel {

class TextController;
class TouchConfig;
class UiInput;

namespace detail {

class CommandFormatSelector;
class EditorDialogScaffold;

// A device's named preset commands and its command format. Save writes them
// into the device record and, when the format changed, rewrites the commands
// that buttons send to the device; Cancel changes nothing. Either way
// `onBack` follows.
//
// Keys: "command-row-k" (k from 0) holding "command-name", "command-content"
// and "command-delete"; "command-add".
class CommandsEditPage : public QWidget, public EditorState {
    Q_OBJECT
public:
    CommandsEditPage(std::shared_ptr<TouchConfig> config, QString uuid, std::function<void()> onBack, QWidget* parent = nullptr);
    ~CommandsEditPage() override;

    void onCommandFormatChanged(CommandFormat format);
    void onAdd();
    void onDelete(qsizetype k);
    void onSave();
    void onCancel();

    CommandFormat commandFormat() const { return m_commandFormat; }
    qsizetype rowCount() const { return m_names.size(); }
    EditorDialogScaffold* scaffold() const { return m_scaffold; }

protected:
    void rebuild() override;

private:
    TextController* newController(const QString& text);
    void rebuildRows();
    QWidget* buildRow(qsizetype k);

    std::shared_ptr<TouchConfig> m_config;
    QString m_uuid;
    std::function<void()> m_onBack;
    CommandFormat m_commandFormat = CommandFormat::ascii;
    bool m_telnet = false;
    QList<TextController*> m_names;
    QList<TextController*> m_contents;
    // Gives each content field a placeholder of its own during a format change.
    qint64 m_placeholderSeed = 0;

    EditorDialogScaffold* m_scaffold = nullptr;
    CommandFormatSelector* m_formatSelector = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<UiInput*> m_nameInputs;
};

} // namespace detail
} // namespace panel
