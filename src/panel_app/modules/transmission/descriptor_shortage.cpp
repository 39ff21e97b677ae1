/*
 * Finds out whether a descriptor can still be had by opening one, words the shortage for a person,
 * and logs such a wording a single time. The code the probe returns is what the wording is chosen
 * by.
 */
#include "panel_app/modules/transmission/descriptor_shortage.h"

#include "panel_app/utils/logger/logger.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <utility>

namespace panel {

std::optional<int> DescriptorShortage::now()
{
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe >= 0) {
        ::close(probe);
        return std::nullopt;
    }
    // Any other failure to open says nothing about descriptors and counts as no shortage.
    if (errno == EMFILE || errno == ENFILE)
        return errno;
    return std::nullopt;
}

QString DescriptorShortage::describe(int code)
{
    if (code == ENFILE)
        return QStringLiteral("Out of descriptors: the system has all the open files its limit allows");
    rlimit limit{};
    // Without a finite limit to name, the text leaves the number out.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return QStringLiteral("Out of descriptors: the process has all the open files its limit allows");
    return QStringLiteral("Out of descriptors: the process has all %1 open files its limit allows").arg(static_cast<qulonglong>(limit.rlim_cur));
}

void DescriptorShortage::tellOnce(const QString& description)
{
    static bool told = false;
    // The flag is set before logging, so later calls return here whatever their description.
    if (std::exchange(told, true))
        return;
    Log::error(description
        + QStringLiteral(": links past it are refused until others close. A site of this size needs a higher limit of open files (ulimit -n)."));
}

} // namespace panel
