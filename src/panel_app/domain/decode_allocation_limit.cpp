/*
 * Narrows Qt's program-wide image allocation limit while an object lives and counts the refusals
 * Qt reports as messages. The outermost object installs the message handler and puts the old one
 * back; each object restores the limit it found, so nested ones must end in reverse order. The
 * counter is never reset: refused() compares it with its value at construction.
 */
#include "panel_app/domain/decode_allocation_limit.h"

#include <QImageReader>

#include <algorithm>

namespace panel {

namespace {

// Qt's reader says why it refused only in a warning.
const char allocationRejectedLine[] = "QImageIOHandler: Rejecting image as it exceeds the current allocation limit";

int& allocationRefusals()
{
    static int count = 0;
    return count;
}

int& allocationLimitDepth()
{
    static int nested = 0;
    return nested;
}

QtMessageHandler& handlerBeforeLimit()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void noticeAllocationRefusals(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String(allocationRejectedLine)))
        ++allocationRefusals();
    if (handlerBeforeLimit())
        handlerBeforeLimit()(type, context, message);
}

// Rounds up to whole mebibytes, the unit of Qt's limit: 1,000,000 pixels are 4,000,000 bytes and
// give 4. At least one pixel is assumed, because a limit of 0 would switch Qt's check off.
int allocationMegabytesFor(qint64 maxPixels)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    const qint64 bytes = std::max<qint64>(1, maxPixels) * 4;
    return static_cast<int>(std::min<qint64>((bytes + mebibyte - 1) / mebibyte, 1 << 20));
}

} // namespace

DecodeAllocationLimit::DecodeAllocationLimit(qint64 maxPixels)
    : m_previousLimit(QImageReader::allocationLimit())
    , m_previousRefusals(allocationRefusals())
{
    const int limit = allocationMegabytesFor(maxPixels);
    if (allocationLimitDepth()++ == 0) {
        handlerBeforeLimit() = qInstallMessageHandler(noticeAllocationRefusals);
        QImageReader::setAllocationLimit(limit);
    } else {
        // A limit inside another (an SVG's image inside a picture) only narrows it.
        QImageReader::setAllocationLimit(std::min(m_previousLimit, limit));
    }
}

DecodeAllocationLimit::~DecodeAllocationLimit()
{
    QImageReader::setAllocationLimit(m_previousLimit);
    if (--allocationLimitDepth() == 0)
        qInstallMessageHandler(handlerBeforeLimit());
}

bool DecodeAllocationLimit::refused() const
{
    // A refusal inside a nested limit counts for the outer one too, as both read the same counter.
    return allocationRefusals() != m_previousRefusals;
}

} // namespace panel
