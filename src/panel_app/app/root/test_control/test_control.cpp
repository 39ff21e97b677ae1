/*
 * Drives the program from a local socket: each line received becomes one call on the shown widgets
 * or on the queued file dialogs, and its result goes back as one line. The start reads the socket
 * path from the arguments, listens, and only then installs the queued dialogs, so a start that
 * fails leaves the program's own dialogs in place. After that a connection's ready signal leads to
 * onReadable, which cuts the input into lines, and to run, which picks the command by its name and
 * number of fields.
 */
#include "panel_app/app/root/test_control/test_control.h"

#include "panel_app/app/root/test_control/queued_file_dialogs.h"
#include "panel_app/app/root/test_control/user_input.h"
#include "panel_app/platform/core/console.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/touch/ui_touch_button.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalSocket>
#include <QTimer>

namespace panel {

namespace {

// A line longer than this is no command of a test: the connection is dropped.
constexpr qint64 maxLineLength = 64 * 1024;

const QStringList queries{QStringLiteral("ping"), QStringLiteral("text"), QStringLiteral("shown"), QStringLiteral("labels")};

QString ok(const QString& text = {})
{
    return text.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + text;
}

QString error(const QString& text)
{
    return QStringLiteral("error ") + text;
}

// Turns the error text of a UserInput action into a reply: an empty text gives "ok", and "not
// shown" gives "error not shown".
QString done(const QString& failure)
{
    return failure.isEmpty() ? ok() : error(failure);
}

// Found by object name alone, so a hidden main window is returned too; null when no top-level
// widget bears the name.
QWidget* mainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("main-window"))
            return window;
    }
    return nullptr;
}

} // namespace

TestControl::TestControl()
    : m_dialogs(std::make_shared<QueuedFileDialogs>())
{
    connect(&m_server, &QLocalServer::newConnection, this, &TestControl::onConnection);
}

TestControl::~TestControl()
{
    m_server.close();
}

std::unique_ptr<TestControl> TestControl::startIfAsked(const QStringList& arguments)
{
    QString path;
    // The loop runs to the end, so the last matching argument wins when several are given.
    for (const QString& argument : arguments) {
        if (argument.startsWith(argumentPrefix))
            path = argument.mid(argumentPrefix.size());
    }
    if (path.isEmpty())
        return nullptr;
    // A socket file left by an earlier run counts as existing too, and has to be gone before the
    // next start.
    if (!QDir::isAbsolutePath(path) || QFileInfo::exists(path)) {
        Console::writeLine(QStringLiteral("Test control: `%1` is not an absolute path where nothing stands yet.").arg(path));
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<TestControl> control(new TestControl);
    if (!control->listen(path))
        return nullptr;
    FileDialogs::install(control->m_dialogs);
    return control;
}

bool TestControl::listen(const QString& path)
{
    // Has to come before listen, which creates the socket with these options: only the user who
    // runs the program may connect.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(path)) {
        Console::writeLine(QStringLiteral("Test control: can't listen on `%1`: %2").arg(path, m_server.errorString()));
        return false;
    }
    Console::writeLine(QStringLiteral("Test control: listening on `%1`.").arg(path));
    return true;
}

void TestControl::onConnection()
{
    // One signal may stand for several waiting connections, so they are taken until none is left.
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        // The socket is the server's child and would otherwise stay until the server goes.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadable(socket); });
        // Bytes may have come before readyRead was connected; without this call a line already
        // there would wait for the next signal.
        onReadable(socket);
    }
}

void TestControl::onReadable(QLocalSocket* socket)
{
    // Takes whole lines only: the start of an unfinished one stays in the socket's buffer until
    // more bytes arrive.
    while (socket->canReadLine()) {
        // The last character is the newline that canReadLine promised. An empty line still splits
        // into one empty field, so first() below has something to return.
        const QString line = QString::fromUtf8(socket->readLine()).chopped(1);
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Actions go to the log; the questions a test repeats while it waits don't.
        if (!queries.contains(fields.first()))
            Log::info(QStringLiteral("Test control: `%1`.").arg(line));
        QString reply = run(fields);
        // A reply must stay on one line, or the test would take the rest for the next reply: a
        // label of two lines comes back joined by a space.
        reply.replace(QLatin1Char('\n'), QLatin1Char(' '));
        socket->write(reply.toUtf8() + '\n');
        socket->flush();
    }
    // The whole lines are gone by now, so this measures an unfinished one, which could otherwise
    // grow without end.
    if (socket->bytesAvailable() > maxLineLength) {
        Log::info(QStringLiteral("Test control: a line beyond %1 bytes; the connection is dropped.").arg(maxLineLength));
        socket->abort();
    }
}

QString TestControl::run(const QStringList& fields)
{
    // value() gives an empty text for a field that isn't there, so both can be read before the
    // count is checked.
    const QString command = fields.value(0);
    const QString argument = fields.value(1);
    // Counts the arguments without the command: "type" wants 2, so 3 fields. A known command with
    // another count falls through to "unknown command".
    const auto wants = [&fields](qsizetype count) { return fields.size() == count + 1; };

    if (command == QLatin1String("ping") && wants(0))
        return ok();
    if (command == QLatin1String("open-answer") && wants(1)) {
        m_dialogs->queueOpen(argument);
        return ok();
    }
    if (command == QLatin1String("save-answer") && wants(1)) {
        m_dialogs->queueSave(argument);
        return ok();
    }
    if (command == QLatin1String("click") && wants(1)) {
        QWidget* widget = UserInput::findVisible(argument);
        return widget ? done(UserInput::click(widget)) : error(QStringLiteral("not shown"));
    }
    if (command == QLatin1String("type") && wants(2))
        return done(UserInput::type(UserInput::findLineEdit(argument), fields.at(2)));
    if (command == QLatin1String("text") && wants(1)) {
        const QWidget* widget = UserInput::findVisible(argument);
        return widget ? ok(UserInput::textOf(widget)) : error(QStringLiteral("not shown"));
    }
    if (command == QLatin1String("shown") && wants(1))
        return ok(UserInput::findVisible(argument) ? QStringLiteral("yes") : QStringLiteral("no"));
    if (command == QLatin1String("labels") && wants(0))
        return ok(UserInput::touchLabels().join(QLatin1Char('\t')));
    if (command == QLatin1String("press") && wants(1)) {
        const QList<UiTouchButton*> cells = UserInput::touchCells(argument);
        // When several cells bear the label, the first one found is pressed.
        return cells.isEmpty() ? error(QStringLiteral("no shown cell is labelled so")) : done(UserInput::click(cells.first()));
    }
    if (command == QLatin1String("close") && wants(0)) {
        QPointer<QWidget> window = mainWindow();
        if (!window)
            return error(QStringLiteral("no main window"));
        // After the reply has gone: closing may end the program.
        QTimer::singleShot(0, this, [window] {
            if (window)
                window->close();
        });
        return ok();
    }
    return error(QStringLiteral("unknown command"));
}

} // namespace panel
