#pragma once

#include "panel_app/modules/transmission/byte_link.h"

namespace panel::detail {

// What the TCP and UDP clients share: everything but connect.
template<typename Interface>
class ByteClient : public Interface {
public:
    ByteClient(ByteLink::Kind kind, Endpoint endpoint)
        : m_link(std::make_shared<ByteLink>(kind, std::move(endpoint)))
    {
        m_link->events = &this->events();
    }
    ~ByteClient() override { m_link->destroy(); }
    ByteClient(const ByteClient&) = delete;
    ByteClient& operator=(const ByteClient&) = delete;

    const Endpoint& endpoint() const { return m_link->endpoint; }

    QCoro::Task<TransportResult> send(const QString& command, bool hex, SendOptions options = {}) override
    {
        return ByteLink::send(m_link, command, hex, options);
    }
    QCoro::Task<> disconnect() override { return ByteLink::disconnect(m_link); }
    bool isConnected() const override { return m_link->connected; }

    // Nothing to log in to: a send connects or fails by itself.
    QCoro::Task<bool> waitLogin(std::optional<std::chrono::milliseconds> /*timeout*/ = std::nullopt) override { co_return true; }

protected:
    std::shared_ptr<ByteLink> m_link;
};

} // namespace panel::detail
