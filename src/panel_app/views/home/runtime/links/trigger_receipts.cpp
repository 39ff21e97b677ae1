/*
 * Gathers the chunks of a stream and passes them on as receipts. take() cuts at line breaks and at
 * the length limit, and the quiet timer cuts what is left when nothing more comes. Every cut goes
 * through end(), which empties the pending text.
 */
#include "panel_app/views/home/runtime/links/trigger_receipts.h"

namespace panel {

TriggerReceipts::TriggerReceipts(std::chrono::milliseconds quiet, std::function<void(const QString&)> onReceipt)
    : m_onReceipt(std::move(onReceipt))
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quiet);
    QObject::connect(&m_quiet, &QTimer::timeout, &m_quiet, [this] { end(); });
}

void TriggerReceipts::take(const QString& chunk)
{
    qsizetype from = 0;
    // The second half of a break split between chunks is dropped, not kept: "A\r" then "\nB" gives
    // the receipt "A\r" and leaves "B" pending.
    if (m_afterCr && !chunk.isEmpty() && (chunk.front() == QLatin1Char('\n') || chunk.front() == QChar(0)))
        from = 1;
    m_afterCr = false;
    for (qsizetype at = from; at < chunk.size(); ++at) {
        const QChar character = chunk.at(at);
        const bool lineBreak = character == QLatin1Char('\r') || character == QLatin1Char('\n');
        if (!lineBreak && m_pending.size() + (at + 1 - from) < maxLength)
            continue;
        qsizetype next = at + 1;
        if (character == QLatin1Char('\r')) {
            if (next == chunk.size())
                m_afterCr = true;
            else if (chunk.at(next) == QLatin1Char('\n') || chunk.at(next) == QChar(0))
                ++next;
        }
        m_pending += QStringView(chunk).sliced(from, next - from);
        end();
        from = next;
        // The loop's own step then lands on `next`, past an LF or NUL taken along with its CR.
        at = next - 1;
    }
    m_pending += QStringView(chunk).sliced(from);
    if (m_pending.isEmpty())
        m_quiet.stop();
    else
        m_quiet.start();
}

void TriggerReceipts::end()
{
    m_quiet.stop();
    if (m_pending.isEmpty())
        return;
    // The pending text is emptied before the handler is called, so the handler never finds this
    // receipt still pending.
    m_onReceipt(std::exchange(m_pending, {}));
}

} // namespace panel
