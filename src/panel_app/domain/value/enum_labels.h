/*
 * Gives the enumeration values their on-screen texts, through one table per enumeration and a
 * single lookup function. enumLabel uses the number of a value as the index into the table of its
 * type, so a table has to follow the declaration order of its enumeration. The labels are separate
 * from the names in EnumNames, which are the stored form, so rewording a label leaves saved data
 * readable.
 */
#pragma once

#include "panel_app/domain/value/command_format.h"
#include "panel_app/domain/value/device_category.h"
#include "panel_app/domain/value/device_telnet_echo_mode.h"
#include "panel_app/domain/value/device_telnet_mode.h"
#include "panel_app/domain/value/enum_names.h"
#include "panel_app/domain/value/ip_mode.h"
#include "panel_app/domain/value/protocol.h"
#include "panel_app/domain/value/set_only_touch_button_mode.h"
#include "panel_app/domain/value/touch_button_role.h"
#include "panel_app/domain/value/touch_button_type.h"
#include "panel_app/domain/value/touch_layout_type.h"

#include <QString>

#include <array>
#include <string_view>

namespace panel {

// The display labels of the enumeration values that the screens show, in
// declaration order (UTF-8). Selectors, tiles, editor titles and log lines
// all take them from here. Enumerations shown by value name (the transfer
// states) have no table.
template<typename E>
struct EnumLabels;

// Both tables are needed: EnumNames gives the count that enumLabel checks against, EnumLabels the
// texts. A type without labels is turned down at the call.
template<typename E>
concept LabelledEnum = NamedEnum<E> && requires
{
    EnumLabels<E>::labels.size();
};

template<LabelledEnum E>
QString enumLabel(E value)
{
    // Stops the build when a value is added without its label; two labels in swapped order still
    // pass.
    static_assert(EnumLabels<E>::labels.size() == enumCount<E>(), "one label per value");
    // at() throws std::out_of_range for a number cast to the enumeration that lies outside the
    // table.
    const std::string_view label = EnumLabels<E>::labels.at(static_cast<std::size_t>(value));
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

template<>
struct EnumLabels<TouchButtonType> {
    static constexpr std::array<std::string_view, 8> labels{"Set only", "Get only", "Set & Get", "Source", "Sink", "Src & Sink", "Matrix",
        "All in One"};
};

// With the multiplication sign, not the letter x.
template<>
struct EnumLabels<TouchLayoutType> {
    static constexpr std::array<std::string_view, 5> labels{"2\u00d72", "3\u00d73", "3\u00d74", "4\u00d73", "Slide Layout"};
};

template<>
struct EnumLabels<Protocol> {
    static constexpr std::array<std::string_view, 3> labels{"Telnet", "TCP", "UDP"};
};

template<>
struct EnumLabels<DeviceCategory> {
    static constexpr std::array<std::string_view, 9> labels{"Other", "KEL-M1", "KEL-M2", "KEL-M3", "DOR-P1", "DOR-P2", "DOR-P3", "DOR-P4", "Matrix"};
};

template<>
struct EnumLabels<TouchButtonRole> {
    static constexpr std::array<std::string_view, 2> labels{"Source", "Sink"};
};

template<>
struct EnumLabels<IpMode> {
    static constexpr std::array<std::string_view, 3> labels{"Unaltered", "DHCP", "Static"};
};

template<>
struct EnumLabels<SetOnlyTouchButtonMode> {
    static constexpr std::array<std::string_view, 2> labels{"Normal", "Press&Release"};
};

template<>
struct EnumLabels<DeviceTelnetMode> {
    // The third value is `echo`, the mode without a login exchange, so label and stored name
    // differ here.
    static constexpr std::array<std::string_view, 3> labels{"Normal", "Custom", "No Echo"};
};

template<>
struct EnumLabels<DeviceTelnetEchoMode> {
    static constexpr std::array<std::string_view, 2> labels{"Accept", "Ignore"};
};

template<>
struct EnumLabels<CommandFormat> {
    static constexpr std::array<std::string_view, 2> labels{"ASCII", "HEX"};
};

} // namespace panel
