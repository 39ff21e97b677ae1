/*
 * Covers the conversion between a dotted subnet mask and its prefix length in both directions,
 * with none passed through as none. Bad input must raise an ArgumentError that names the argument
 * and carries the message for that kind of mistake.
 */
#include "panel_app/utils/helper/argument_error.h"
#include "panel_app/utils/helper/subnet_mask.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

TEST(SubnetMaskTest, MaskToPrefixLength)
{
    struct Case {
        const char* mask;
        int prefixLength;
    };
    const Case cases[] = {
        {"255.255.255.0", 24}, {"0.0.0.0", 0}, {"255.255.255.255", 32}, {"255.255.240.0", 20}, {"128.0.0.0", 1}, {"255.255.255.254", 31},
        {"255.255.0255.0", 24}, // leading zeros are still a whole number
    };
    for (const Case& c : cases)
        EXPECT_EQ(subnetMask2PrefixLength(QString::fromLatin1(c.mask)), c.prefixLength) << c.mask;
    EXPECT_EQ(subnetMask2PrefixLength(std::nullopt), std::nullopt);
}

TEST(SubnetMaskTest, BadMasksFailWithTheirMessage)
{
    struct Case {
        QString mask;
        const char* message;
    };
    const Case cases[] = {
        {QStringLiteral("255.0.255.0"), "Subnet mask must be contiguous"},
        {QStringLiteral("0.255.255.255"), "Subnet mask must be contiguous"},
        {QStringLiteral("255.255.255"), "Subnet mask must be in the form of x.x.x.x"},
        {QStringLiteral("255.255.255.0.0"), "Subnet mask must be in the form of x.x.x.x"},
        {QString(), "Subnet mask must be in the form of x.x.x.x"},
        {QStringLiteral("255.255.256.0"), "Invalid subnet mask."},
        {QStringLiteral("255.255..0"), "Invalid subnet mask."},
        {QStringLiteral("255.255.+0.0"), "Invalid subnet mask."},
        {QStringLiteral("255.255.-0.0"), "Invalid subnet mask."},
        {QStringLiteral("255.255. 0.0"), "Invalid subnet mask."},
        {QStringLiteral("255.255.0x0.0"), "Invalid subnet mask."},
        {QStringLiteral("255.255.\uFF10.0"), "Invalid subnet mask."}, // a full-width zero
        {QStringLiteral("255.255.99999999999999999999.0"), "Invalid subnet mask."},
    };
    for (const Case& c : cases) {
        try {
            // The call must throw; if it returns, the next line reports it and the loop goes on
            // with the other masks.
            subnetMask2PrefixLength(c.mask);
            ADD_FAILURE() << "no error for " << c.mask.toStdString();
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.name(), QStringLiteral("subnetMask"));
            EXPECT_EQ(e.invalidValue(), c.mask);
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message)) << c.mask.toStdString();
        }
    }
}

TEST(SubnetMaskTest, PrefixLengthToMask)
{
    EXPECT_EQ(prefixLength2subnetMask(0), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(prefixLength2subnetMask(1), QStringLiteral("128.0.0.0"));
    EXPECT_EQ(prefixLength2subnetMask(20), QStringLiteral("255.255.240.0"));
    EXPECT_EQ(prefixLength2subnetMask(24), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(prefixLength2subnetMask(32), QStringLiteral("255.255.255.255"));
    EXPECT_EQ(prefixLength2subnetMask(std::nullopt), std::nullopt);
    // Each of the 33 lengths must survive the way to a mask and back.
    for (int prefixLength = 0; prefixLength <= 32; ++prefixLength)
        EXPECT_EQ(subnetMask2PrefixLength(prefixLength2subnetMask(prefixLength)), prefixLength);
    // The nearest values outside the range, one on either side.
    for (const int bad : {33, -1}) {
        try {
            prefixLength2subnetMask(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.name(), QStringLiteral("prefixLength"));
            EXPECT_EQ(e.message(), QStringLiteral("Prefix length must be between 0 and 32"));
        }
    }
}

} // namespace
} // namespace panel
