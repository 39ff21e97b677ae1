#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

#include <memory>

class QLocalSocket;

namespace panel {

class QueuedFileDialogs;

// A test-only way in, compiled only into test builds: a local socket (never
// TCP) on which a test sends one command a line, fields separated by tabs,
// and gets one reply line each, "ok[ text]" or "error text". The commands act
// as a user would, through the program's own views:
//   ping                      the control answers
//   open-answer PATH          the next open dialog picks PATH
//   save-answer PATH          the next save dialog saves under PATH
//   click KEY                 a click on the shown widget named KEY
//   type HINT TEXT            typing TEXT into the shown field with that hint
//   text KEY                  what the shown widget named KEY shows
//   shown KEY                 "yes" or "no"
//   labels                    the labels of the shown touch cells
//   press LABEL               a press and release on the touch cell of that label
//   close                     the window system's close of the main window
class TestControl : public QObject {
    Q_OBJECT
public:
    static inline const QString argumentPrefix = QStringLiteral("--test-control=");

    // Listens when the arguments name a socket path (absolute, nothing there
    // yet); none otherwise, or when it can't listen (said on the console).
    static std::unique_ptr<TestControl> startIfAsked(const QStringList& arguments);
    ~TestControl() override;

private:
    TestControl();
    bool listen(const QString& path);
    void onConnection();
    void onReadable(QLocalSocket* socket);
    QString run(const QStringList& fields);

    QLocalServer m_server;
    std::shared_ptr<QueuedFileDialogs> m_dialogs;
};

} // namespace panel
