/*
 * Holds /dev/null descriptors open as placeholders, which a Room closes when it is made and opens
 * again when it ends.
 */
#include "panel_app/modules/transmission/descriptor_reserve.h"

#include <fcntl.h>
#include <unistd.h>

namespace panel {

DescriptorReserve::DescriptorReserve(int count)
    : m_count(count)
{
    retake();
}

DescriptorReserve::~DescriptorReserve()
{
    release();
}

DescriptorReserve::Room::Room(DescriptorReserve* reserve)
    : m_reserve(reserve)
{
    if (m_reserve)
        m_reserve->release();
}

DescriptorReserve::Room::~Room()
{
    if (m_reserve)
        m_reserve->retake();
}

void DescriptorReserve::release()
{
    for (const int descriptor : m_descriptors)
        ::close(descriptor);
    // Forgotten once closed, so a second release can't close numbers the system has since given to
    // other files.
    m_descriptors.clear();
}

void DescriptorReserve::retake()
{
    while (held() < m_count) {
        const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // A failed open leaves the reserve short without an error; the next retake tries for the
        // remainder.
        if (descriptor < 0)
            return;
        m_descriptors.push_back(descriptor);
    }
}

} // namespace panel
