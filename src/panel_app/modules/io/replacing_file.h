#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

namespace panel {

// A file written whole beside its path and then put in the path's place.
// Whatever the path names is replaced, a link included: the write never
// goes through a link to land outside the folder it is meant for (QSaveFile
// writes to a link's target). A failed or abandoned write leaves the old
// entry as it was and no partial file behind.
class ReplacingFile {
public:
    explicit ReplacingFile(QString path);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file in the path's folder.
    bool open();
    bool write(const QByteArray& bytes);
    // Writes the bytes through to the disk, then renames the file over the
    // path; a link replaced so is logged. False with errorString() when
    // anything failed; the old entry stays then.
    bool commit();
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

private:
    bool failed(const QString& reason);

    QString m_path;
    QTemporaryFile m_temporary;
    QString m_error;
};

} // namespace panel
