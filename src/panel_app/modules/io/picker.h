#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace panel {

// A file the user picked: its name (last component) and full path.
struct PickedFile {
    QString name;
    QString path;
};

// The thin layer over the platform's open and save dialogs that loading,
// saving and uploading use.
class Picker {
public:
    // Asked when the chosen save target exists; true allows replacing it.
    using OverwriteConfirmation = std::function<QCoro::Task<bool>(QString path)>;

    // One file to open, filtered to `extension` (every file when none); none
    // when cancelled or when not exactly one file was picked.
    static QCoro::Task<std::optional<PickedFile>> openFile(std::optional<QString> dialogTitle, std::optional<QString> extension);

    // Where to save: the save dialog with `proposedName`, the extension
    // appended to a name without one ("a." becomes "a..orvane"; any other
    // extension stays as typed), and an existing target only when
    // `confirmOverwrite` answers true (no confirmation means no). Creates
    // the missing folders but never the file itself: the writer replaces
    // the target in one step once the new content is complete, so a failed
    // save keeps the old file. None when cancelled or refused.
    static QCoro::Task<std::optional<PickedFile>> createFile(std::optional<QString> dialogTitle, std::optional<QString> extension,
        std::optional<QString> proposedName, OverwriteConfirmation confirmOverwrite);
};

} // namespace panel
