#include "panel_app/platform/preferences.h"

#include "panel_app/modules/io/regular_file_read.h"
#include "panel_app/modules/io/replacing_file.h"
#include "panel_app/platform/settings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QTemporaryFile>

#include <sys/stat.h>

namespace panel::Preferences {

namespace {

QString statusText(QSettings::Status status)
{
    return status == QSettings::AccessError ? QStringLiteral("it can't be accessed") : QStringLiteral("its format is damaged");
}

// What identifies the file's content without reading it: the store is read
// again only when this changes (another program wrote it, a test removed it).
struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const Identity& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

Identity identityOf(const QString& path)
{
    struct stat facts {};
    if (::lstat(QFile::encodeName(path).constData(), &facts) != 0)
        return {};
    return {.exists = true, .device = facts.st_dev, .inode = facts.st_ino, .size = facts.st_size, .modified = facts.st_mtim};
}

// The store as last read: every get and set works on it, not on a new
// reading of the file.
struct Store {
    QString path;
    Identity identity;
    bool loaded = false;
    QHash<QString, QString> values;
    std::optional<QString> unreadable; // why the file could not be read
};

Store& store()
{
    static Store kept;
    return kept;
}

// QSettings' own reading of INI text, from a private copy of bytes already
// checked, so that it never opens what the path names now.
QHash<QString, QString> parsed(const QByteArray& bytes, const QString& path)
{
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        throw PreferenceError(QStringLiteral("The preferences `%1` can't be read: %2.").arg(path, copy.errorString()));
    copy.close();
    const QSettings reader(copy.fileName(), QSettings::IniFormat);
    if (reader.status() != QSettings::NoError)
        throw PreferenceError(QStringLiteral("The preferences `%1` can't be read: %2.").arg(path, statusText(reader.status())));
    QHash<QString, QString> values;
    for (const QString& key : reader.allKeys())
        values.insert(key, reader.value(key).toString());
    return values;
}

Store& current()
{
    Store& kept = store();
    const QString file = path();
    const Identity identity = identityOf(file);
    if (kept.loaded && kept.path == file && kept.identity == identity)
        return kept;
    kept = Store{.path = file, .identity = identity, .loaded = true, .values = {}, .unreadable = std::nullopt};
    const RegularFileRead read = RegularFileRead::of(file, maxFileBytes);
    if (read.status == RegularFileRead::Status::refused)
        kept.unreadable = read.error;
    else if (read.status == RegularFileRead::Status::read) {
        try {
            kept.values = parsed(read.bytes, file);
        } catch (const PreferenceError& error) {
            kept.unreadable = QString::fromUtf8(error.what());
        }
    }
    return kept;
}

} // namespace

QString path()
{
    return QDir(Settings::current().dataDir).absoluteFilePath(QStringLiteral("preferences.ini"));
}

std::optional<QString> getString(const QString& key)
{
    const Store& kept = current();
    if (kept.unreadable)
        throw PreferenceError(QStringLiteral("The preferences can't be read: %1.").arg(*kept.unreadable));
    const auto found = kept.values.constFind(key);
    if (found == kept.values.constEnd())
        return std::nullopt;
    return *found;
}

void setString(const QString& key, const QString& value)
{
    Store& kept = current();
    // A store that could not be read is left as it is: writing it anew
    // would drop what it holds.
    if (kept.unreadable)
        throw PreferenceError(QStringLiteral("The preference `%1` can't be stored: %2.").arg(key, *kept.unreadable));
    QHash<QString, QString> values = kept.values;
    values.insert(key, value);

    QDir().mkpath(Settings::current().dataDir);
    const auto failure = [&](const QString& reason) {
        return PreferenceError(QStringLiteral("The preference `%1` can't be stored in `%2`: %3.").arg(key, kept.path, reason));
    };
    // Written by QSettings into a file of its own, which then replaces the
    // store whole (a link at its place included).
    ReplacingFile file(kept.path);
    if (!file.open())
        throw failure(file.errorString());
    {
        QTemporaryFile text;
        if (!text.open())
            throw failure(text.errorString());
        text.close();
        QSettings writer(text.fileName(), QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            writer.setValue(it.key(), it.value());
        writer.sync();
        if (writer.status() != QSettings::NoError)
            throw failure(statusText(writer.status()));
        const RegularFileRead written = RegularFileRead::of(text.fileName(), maxFileBytes);
        if (written.status != RegularFileRead::Status::read)
            throw failure(written.error);
        if (!file.write(written.bytes))
            throw failure(file.errorString());
    }
    if (!file.commit())
        throw failure(file.errorString());
    kept.values = std::move(values);
    kept.identity = identityOf(kept.path);
}

} // namespace panel::Preferences
