#include "panel_app/domain/json/arriving_text.h"

#include <QByteArrayView>

#include <algorithm>
#include <utility>

namespace panel {

namespace {

// Where the last sequence of the bytes up to `to` may start: a multi-byte
// character cut by the end of what has arrived is checked once it is whole.
// In valid text one of the last four bytes starts a character.
qsizetype lastSequenceStart(const char* data, qsizetype from, qsizetype to)
{
    for (qsizetype at = to - 1; at >= std::max(from, to - 4); --at) {
        if ((static_cast<unsigned char>(data[at]) & 0xC0) != 0x80)
            return at;
    }
    return std::max(from, to - 4);
}

} // namespace

ArrivingText::ArrivingText(QByteArray whole)
    : m_text(std::move(whole))
    , m_data(m_text.constData())
    , m_arrived(m_text.size())
    , m_ended(true)
    , m_valid(m_text.size())
    , m_endSeen(true)
{
}

void ArrivingText::reserve(qsizetype size)
{
    m_text.reserve(size);
    const std::lock_guard lock(m_mutex);
    m_data = m_text.constData();
}

void ArrivingText::arrived()
{
    // Handed over a mebibyte at a time: a reader woken for every piece of
    // the inflation would wait for a processor as often on a busy machine.
    constexpr qsizetype batch = 1024 * 1024;
    const std::lock_guard lock(m_mutex);
    if (m_moved || m_text.size() - m_arrived < batch)
        return;
    m_arrived = m_text.size();
    m_changed.notify_all();
}

void ArrivingText::moving()
{
    const std::lock_guard lock(m_mutex);
    if (m_moved)
        return;
    // Shared, the text is copied when it grows; this copy stays in place.
    m_left = m_text;
    m_moved = true;
    m_changed.notify_all();
}

void ArrivingText::end(std::exception_ptr failure)
{
    const std::lock_guard lock(m_mutex);
    if (!m_moved)
        m_arrived = m_text.size();
    m_failure = std::move(failure);
    m_ended = true;
    m_changed.notify_all();
}

ArrivingText::Arrived ArrivingText::waitBeyond(qsizetype beyond)
{
    for (;;) {
        if (m_notUtf8)
            throw Restart{};
        if (m_valid > beyond || m_endSeen)
            return {m_data, m_valid, m_endSeen};
        const char* data = nullptr;
        qsizetype arrived = 0;
        bool ended = false;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_moved || m_ended || m_arrived > m_valid; });
            if (m_moved || m_failure)
                throw Restart{};
            data = m_data;
            arrived = m_arrived;
            ended = m_ended;
        }
        const qsizetype valid = ended ? arrived : lastSequenceStart(data, m_valid, arrived);
        if (valid > m_valid) {
            if (!QByteArrayView(data + m_valid, valid - m_valid).isValidUtf8()) {
                m_notUtf8 = true;
                throw Restart{};
            }
            m_valid = valid;
        }
        m_endSeen = ended;
        if (ended)
            return {data, m_valid, true};
        if (m_valid > beyond)
            return {data, m_valid, false};
        // Only the start of a character came: wait for its rest.
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this, arrived] { return m_moved || m_ended || m_arrived > arrived; });
    }
}

std::exception_ptr ArrivingText::ended()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_ended; });
    return m_failure;
}

bool ArrivingText::readable()
{
    if (ended() || m_moved || m_notUtf8)
        return false;
    if (m_valid < m_arrived && !QByteArrayView(m_data + m_valid, m_arrived - m_valid).isValidUtf8())
        return false;
    m_valid = m_arrived;
    return true;
}

} // namespace panel
