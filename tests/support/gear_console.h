#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>

namespace panel::test {

// The Telnet console of a DSP, a camera or a router, as far as the panel's
// tests need one. It shows its notice, asks for a user name ("login: ")
// and a password ("Password: "), shows its banner, then its named prompt
// ("DSP# ") on a line of its own. Every command line is echoed at once, as
// a terminal does, and answered after the console's delay (the time the
// work takes) with what a GearDevice answers (gearAnswer), a CR LF and the
// prompt again. It speaks plain text and negotiates no Telnet option: the
// Telnet bytes a client sends are skipped.
class GearConsole : public QObject {
public:
    struct Options {
        QByteArray prompt = "DSP# ";
        QByteArray user = "admin";
        QByteArray password = "secret";
        std::chrono::milliseconds answerDelay{0};
        QByteArray userPrompt = "login: ";
        // Shown before the user-name prompt, in the same write.
        QByteArray notice;
        // Shown after the login and before the first prompt, a piece at a
        // time, bannerGap apart (the prompt in the last piece's write).
        QList<QByteArray> banner;
        std::chrono::milliseconds bannerGap{0};
        // Commands that change the prompt (a switch's configuration mode)
        // and the prompt they change it to: answered by the prompt alone.
        QHash<QByteArray, QByteArray> modePrompts;
        // False: a command is echoed and nothing follows, no answer and no prompt.
        bool answers = true;
    };

    explicit GearConsole(Options options);

    quint16 port() const { return m_server.serverPort(); }
    QByteArray value(const QByteArray& key) const { return m_values.value(key); }
    void setValue(const QByteArray& key, const QByteArray& value) { m_values.insert(key, value); }
    // The command lines received after the login, oldest first.
    const QStringList& lines() const { return m_lines; }

private:
    struct Session {
        QByteArray buffer;
        int stage = 0; // 0: user name, 1: password, 2: logged in
        QByteArray prompt;
    };

    void showBanner(QTcpSocket& client, qsizetype piece);

    void take(QTcpSocket& client, const QByteArray& chunk);
    void takeLine(QTcpSocket& client, Session& session, const QByteArray& line);

    const Options m_options;
    QHash<QTcpSocket*, Session> m_sessions;
    QHash<QByteArray, QByteArray> m_values;
    QStringList m_lines;
    // Last: its connections end (and tell the sessions) before the rest goes.
    QTcpServer m_server;
};

} // namespace panel::test
