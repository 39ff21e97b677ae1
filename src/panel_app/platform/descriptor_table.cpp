#include "panel_app/platform/descriptor_table.h"

#include <QThreadPool>

#include <algorithm>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace panel::DescriptorTable {

void growAhead(int count)
{
    QThreadPool::globalInstance()->start([count] {
        rlimit limit{};
        if (count < 1 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0)
            return;
        const rlim_t highest = std::min<rlim_t>(static_cast<rlim_t>(count), limit.rlim_cur) - 1;
        const int source = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (source < 0)
            return;
        // A descriptor at the highest number makes the table hold it, and
        // the table keeps that size once it is closed.
        const int placed = ::fcntl(source, F_DUPFD_CLOEXEC, static_cast<int>(highest));
        if (placed >= 0)
            ::close(placed);
        ::close(source);
    });
}

} // namespace panel::DescriptorTable
