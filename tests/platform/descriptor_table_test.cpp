/*
 * Checks that growAhead() enlarges the process's descriptor table to a wanted count within the
 * soft limit.
 */
#include "panel_app/platform/descriptor_table.h"

#include "support/descriptor_table_size.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/resource.h>

namespace panel::test {
namespace {

long softLimit()
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? static_cast<long>(limit.rlim_cur) : 0;
}

TEST(DescriptorTableTest, GrowsToHoldTheCountUpToTheSoftLimit)
{
    const long before = descriptorTableSize();
    // With a table of 256 and a limit of 1024 this wants 1024. A failed limit query gives 0, which
    // the assertion below stops.
    const long wanted = std::min(before * 4, softLimit());
    ASSERT_GT(wanted, before);
    DescriptorTable::growAhead(static_cast<int>(wanted));
    EXPECT_TRUE(waitUntil([&] { return descriptorTableSize() >= wanted; })) << descriptorTableSize() << " of " << wanted;
}

} // namespace
} // namespace panel::test
