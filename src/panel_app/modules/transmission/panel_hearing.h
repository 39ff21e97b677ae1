#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace panel {

// Which panel addresses the designer's discovery has heard in how many
// search windows (the time from one search to the next). A panel answers
// every search; a forged answer costs nothing and mostly names an address
// once. The addresses kept outlive the list of panels, so that a panel
// pushed out of a full list by a flood is known as steady at its next
// answer. They are bounded: when the table is full, the addresses heard
// once before the previous window and those not heard for a while make
// room; failing that a new address is not kept.
class PanelHearing {
public:
    // Heard in this many windows, a panel is steady.
    static constexpr int steadyWindows = 2;
    // Two windows of a flood of hundreds of forged answers a second.
    static constexpr qsizetype maxAddresses = 8192;
    // A steady panel silent for this many windows (a minute of searches)
    // may make room.
    static constexpr quint64 forgetAfterWindows = 20;

    // A search went out: a new window begins.
    void nextWindow() { ++m_window; }
    // An answer naming `address` in the current window.
    void heard(const QString& address);
    bool isSteady(const QString& address) const;
    // Heard in one search window alone, and that window is over: a panel
    // that answers every search has been heard again since. An address no
    // longer kept was heard once and long ago.
    bool wasHeardOnceBefore(const QString& address) const;
    void clear();

private:
    struct Heard {
        quint64 lastWindow = 0;
        int windows = 0;
    };
    void makeRoom();

    QHash<QString, Heard> m_heard;
    quint64 m_window = 0;
};

} // namespace panel
