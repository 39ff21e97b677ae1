#pragma once

#include <QString>

namespace panel::test {

// A small file system of its own (tmpfs) over a folder, filled to the last
// byte, so that writes there fail as on a full disk, with the system's own
// error. It is mounted in a mount namespace private to the test thread:
// nothing outside the test sees it. Needs the right to mount (root, or a
// user namespace); `available()` says why not otherwise.
class FullFolder {
public:
    // `size` as tmpfs reads it ("1m").
    explicit FullFolder(const QString& folder, const QString& size = QStringLiteral("1m"));
    ~FullFolder();
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool available() const { return m_mounted; }
    const QString& why() const { return m_why; }
    // Takes every free byte (a file of its own in the folder); until then
    // the folder is a small volume of its own.
    void fill() const;

private:
    QString m_folder;
    QString m_why;
    bool m_mounted = false;
};

} // namespace panel::test
