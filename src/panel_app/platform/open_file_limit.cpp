#include "panel_app/platform/open_file_limit.h"

#include <sys/resource.h>

namespace panel::OpenFileLimit {

std::optional<Limits> raiseToHard()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return std::nullopt;
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // Refused (a hard limit past what the kernel takes), the soft one stays.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    const auto shown = [](rlim_t value) { return value == RLIM_INFINITY ? -1LL : static_cast<long long>(value); };
    return Limits{shown(limit.rlim_cur), shown(limit.rlim_max)};
}

} // namespace panel::OpenFileLimit
