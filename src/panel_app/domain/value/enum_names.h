#pragma once

#include <QString>

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace panel {

// The stored names of a closed enumeration whose values are 0, 1, 2 … in
// declaration order. Each enumeration specialises it next to its declaration:
//   template<> struct EnumNames<Protocol> {
//       static constexpr std::string_view type = "Protocol";
//       static constexpr std::array<std::string_view, 3> names{"telnet", "tcp", "udp"};
//   };
template<typename E>
struct EnumNames;

template<typename E>
concept NamedEnum = std::is_enum_v<E> && requires
{
    {
        EnumNames<E>::type
        } -> std::convertible_to<std::string_view>;
    EnumNames<E>::names.size();
};

template<NamedEnum E>
constexpr std::size_t enumCount()
{
    return EnumNames<E>::names.size();
}

// The values in declaration order.
template<NamedEnum E>
constexpr std::array<E, enumCount<E>()> enumValues()
{
    std::array<E, enumCount<E>()> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<E>(i);
    return values;
}

template<NamedEnum E>
constexpr int enumIndex(E value)
{
    return static_cast<int>(value);
}

// The value name, the only form in which a value is stored or exchanged.
template<NamedEnum E>
QString enumName(E value)
{
    const std::string_view name = EnumNames<E>::names.at(static_cast<std::size_t>(value));
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

template<NamedEnum E>
QString enumTypeName()
{
    const std::string_view type = EnumNames<E>::type;
    return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size()));
}

// The text form for log lines: "Protocol.udp".
template<NamedEnum E>
QString enumText(E value)
{
    return enumTypeName<E>() + QLatin1Char('.') + enumName(value);
}

// The value of that exact name (whole text, with case), or none.
template<NamedEnum E>
std::optional<E> enumFromName(const QString& name)
{
    for (const E value : enumValues<E>()) {
        const std::string_view candidate = EnumNames<E>::names[static_cast<std::size_t>(value)];
        if (name == QLatin1StringView(candidate.data(), static_cast<qsizetype>(candidate.size())))
            return value;
    }
    return std::nullopt;
}

// The value at that declaration index, or none.
template<NamedEnum E>
std::optional<E> enumFromIndex(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= enumCount<E>())
        return std::nullopt;
    return static_cast<E>(index);
}

} // namespace panel
