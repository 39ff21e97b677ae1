#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace panel::bench {

// Where one run of the program keeps its data: a support directory and a
// panel storage folder in a temporary folder of its own, the protocol ports
// moved to free ones and every address on 127.0.0.1, offscreen. The bare
// programs get the same environment.
class ProgramSandbox {
public:
    ProgramSandbox();

    QProcessEnvironment environment() const { return m_environment; }
    // The panel's shared internal storage, where it finds its newest pack.
    QString storage() const { return m_storage; }

    static QString program() { return QStringLiteral(PANEL_BENCH_PROGRAM); }
    static QString bareTextWindow() { return QStringLiteral(PANEL_BENCH_BARE_TEXT_WINDOW); }
    static QString bareNetwork() { return QStringLiteral(PANEL_BENCH_BARE_NETWORK); }

private:
    QTemporaryDir m_root;
    QString m_storage;
    QProcessEnvironment m_environment;
};

} // namespace panel::bench
