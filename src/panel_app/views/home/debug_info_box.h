#pragma once

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace panel::detail {

// The debug tool's information panel: the clock, the panel's Ethernet
// state (panel role only), the application's facts and the window size, as
// selectable rows of a bold label and its value.
class DebugInfoBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 460;

    explicit DebugInfoBox(QWidget* parent = nullptr);

    // The shortest decimal text with at least one digit after the point (1370.0).
    static QString decimalText(double value);
    // The rows of an Ethernet answer: mode in upper case (or "UNKNOWN"), address, prefix length.
    static QList<std::pair<QString, QString>> ethernetRows(const QVariantMap& info);
    // Shows (or replaces) the Ethernet rows of the device's answer.
    void showEthernet(const QVariantMap& info);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshTime();
    void refreshFacts();

    QLabel* m_time = nullptr;
    QWidget* m_ethernet = nullptr;
    QWidget* m_facts = nullptr;
    QPointer<QWidget> m_window;
};

} // namespace panel::detail
