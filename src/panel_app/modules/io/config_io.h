#pragma once

#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/picker.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace panel {

class TouchConfig;

// Loading and saving configuration and template packs, through the file
// dialogs when no path is given. Failures are thrown (PackError,
// JsonReadError, FileVersionError) for the caller to log and show; a
// cancelled dialog or a refused overwrite is no failure but none.
class ConfigIO {
public:
    struct LoadOptions {
        std::optional<QString> dialogTitle;
        std::optional<QString> extension;
        // The pack to read; none asks the user for one.
        std::optional<QString> filepath;
        // Receives the path the user picked, before the file is read.
        std::function<void(const QString&)> onFilepathChanged;
    };

    struct ExportOptions {
        std::optional<QString> dialogTitle;
        std::optional<QString> extension;
        std::optional<QString> fileName;
        // Asked when the chosen file exists; only true replaces it.
        Picker::OverwriteConfirmation confirmOverwrite;
    };

    // The decoded JSON value of a pack, or none when the user cancelled.
    static QCoro::Task<std::optional<Json>> loadAsJson(LoadOptions options);
    // loadAsJson, then the value must be an object and is upgraded to the
    // newest file version (an older version is logged, a newer one refused).
    static QCoro::Task<std::optional<Json>> loadAsUpgradedJson(LoadOptions options);
    // loadAsUpgradedJson built into the records; null when the user cancelled.
    static QCoro::Task<std::shared_ptr<TouchConfig>> loadAsInstance(LoadOptions options);
    // A pack held in memory, read as loadAsInstance reads a file; `name`
    // names it in messages. Throws as loadAsInstance does.
    static std::shared_ptr<TouchConfig> readPack(const QByteArray& packBytes, const QString& name);
    // The check and upgrade of loadAsUpgradedJson on a value read from `path`.
    static void upgrade(Json& value, const QString& path);

    // Writes the JSON text (compact UTF-8) as a pack where the user chooses;
    // the absolute path written, or none when cancelled or refused.
    static QCoro::Task<std::optional<QString>> exportToFile(QByteArray jsonText, ExportOptions options);
    // The same, with the text made once the target is chosen (the
    // configuration may change while the dialog is open).
    static QCoro::Task<std::optional<QString>> exportToFile(std::function<QByteArray()> makeJsonText, ExportOptions options);
};

} // namespace panel
