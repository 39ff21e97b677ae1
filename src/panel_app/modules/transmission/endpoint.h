#pragma once

#include <QHashFunctions>
#include <QString>

namespace panel {

// An address (IPv4 text or host name, as configured) and a port; the remote
// end of a link, or its local end.
class Endpoint {
public:
    Endpoint(QString address, int port)
        : m_address(std::move(address))
        , m_port(port)
    {
    }

    const QString& address() const { return m_address; }
    int port() const { return m_port; }

    // "192.168.1.20:23"
    QString toString() const;

    bool operator==(const Endpoint& other) const = default;

private:
    QString m_address;
    int m_port;
};

// The hash of the text form, so equal endpoints hash alike.
size_t qHash(const Endpoint& endpoint, size_t seed = 0) noexcept;

} // namespace panel

template<>
struct std::hash<panel::Endpoint> {
    size_t operator()(const panel::Endpoint& endpoint) const noexcept { return panel::qHash(endpoint); }
};
