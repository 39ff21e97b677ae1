#include "panel_app/modules/transmission/ipv4_host_address.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

TEST(Ipv4HostAddressTest, HostAddressComesFromThePlainNumber)
{
    // Other parsers read "010" as octal or refuse "09": the number is taken as written in decimal.
    EXPECT_EQ(Ipv4Address::toHostAddress(QStringLiteral("09.1.1.01")), QHostAddress(QStringLiteral("9.1.1.1")));
    EXPECT_EQ(Ipv4Address::toHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(Ipv4Address::toHostAddress(QStringLiteral("localhost")), std::nullopt);
}

} // namespace
} // namespace panel
