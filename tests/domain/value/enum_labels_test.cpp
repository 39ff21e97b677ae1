/*
 * Pins down the texts that enum values show on screen. A helper walks an enum in declaration order
 * and collects its labels, so whole lists can be compared.
 */
#include "panel_app/domain/value/enum_labels.h"

#include <QStringList>

#include <gmock/gmock.h>

namespace panel {
namespace {

template<LabelledEnum E>
QStringList labelsOf()
{
    QStringList labels;
    for (const E value : enumValues<E>())
        labels << enumLabel(value);
    return labels;
}

TEST(EnumLabelsTest, ScreensShowTheseLabelsInValueOrder)
{
    EXPECT_EQ(labelsOf<DeviceCategory>(), (QStringList{"Other", "KEL-M1", "KEL-M2", "KEL-M3", "DOR-P1", "DOR-P2", "DOR-P3", "DOR-P4", "Matrix"}));
    EXPECT_EQ(labelsOf<TouchButtonType>(),
        (QStringList{"Set only", "Get only", "Set & Get", "Source", "Sink", "Src & Sink", "Matrix", "All in One"}));
    // The escape takes exactly four hex digits, so the 4 after it remains a separate character.
    EXPECT_EQ(enumLabel(TouchLayoutType::uniform3x4), QString::fromUtf8("3\u00d74")) << "the multiplication sign, not the letter x";
    EXPECT_EQ(enumLabel(TouchLayoutType::specific2xN), QStringLiteral("Slide Layout"));
    // A label can differ from the stored name: the value named "echo" is shown as "No Echo".
    EXPECT_EQ(enumLabel(DeviceTelnetMode::echo), QStringLiteral("No Echo"));
    EXPECT_EQ(enumLabel(SetOnlyTouchButtonMode::pressAndRelease), QStringLiteral("Press&Release"));
    EXPECT_EQ(enumLabel(IpMode::static_), QStringLiteral("Static"));
    EXPECT_EQ(labelsOf<Protocol>(), (QStringList{"Telnet", "TCP", "UDP"}));
}

} // namespace
} // namespace panel
