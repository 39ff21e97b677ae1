#pragma once

#include "panel_app/domain/value/enum_labels.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace panel {

class RadioButton;
class UiLabeled;

namespace detail {

// A caption over a row 360 px wide of labelled radio buttons sharing the
// width equally. It stores nothing: a press calls onPicked with the index of
// its radio, and the marks move only when the owner builds the row again.
class RadioRowSelector : public QWidget {
    Q_OBJECT
public:
    // Puts the row of radios into what stands under the caption (none: the row itself).
    using RowWrapper = std::function<QWidget*(QWidget* row)>;

    RadioRowSelector(const QString& caption, bool required, const QStringList& labels, const RowWrapper& wrap = {}, QWidget* parent = nullptr);

    void rebuild(std::optional<qsizetype> selected, bool enabled, std::function<void(qsizetype)> onPicked);

    QList<RadioButton*> radios() const { return m_radios; }
    UiLabeled* labeled() const { return m_labeled; }
    QWidget* row() const { return m_row; }

protected:
    UiLabeled* m_labeled = nullptr;
    QWidget* m_row = nullptr;
    QList<RadioButton*> m_radios;
};

// The radio selector of one enumeration: its values in declaration order,
// each labelled with its display label.
template<LabelledEnum E>
class EnumRadioSelector : public RadioRowSelector {
public:
    EnumRadioSelector(const QString& caption, bool required, E value, std::function<void(E)> onChanged, bool enabled, QWidget* parent,
        const RowWrapper& wrap = {})
        : RadioRowSelector(caption, required, labels(), wrap, parent)
        , m_onChanged(std::move(onChanged))
    {
        rebuild(value, enabled);
    }

    void rebuild(E value, bool enabled = true)
    {
        RadioRowSelector::rebuild(enumIndex(value), enabled, [onChanged = m_onChanged](qsizetype index) {
            if (const std::optional<E> picked = enumFromIndex<E>(static_cast<int>(index)); picked && onChanged)
                onChanged(*picked);
        });
    }

private:
    static QStringList labels()
    {
        QStringList result;
        for (const E value : enumValues<E>())
            result << enumLabel(value);
        return result;
    }

    std::function<void(E)> m_onChanged;
};

// "Role:" (required): source or sink.
class SourceAndSinkRoleSelector : public EnumRadioSelector<TouchButtonRole> {
public:
    SourceAndSinkRoleSelector(TouchButtonRole role, std::function<void(TouchButtonRole)> onChanged, QWidget* parent = nullptr)
        : EnumRadioSelector(QStringLiteral("Role:"), true, role, std::move(onChanged), true, parent)
    {
    }
};

// "IP Mode for Ethernet:": unaltered, DHCP or static.
class IpModeSelector : public EnumRadioSelector<IpMode> {
public:
    IpModeSelector(IpMode mode, std::function<void(IpMode)> onChanged, QWidget* parent = nullptr)
        : EnumRadioSelector(QStringLiteral("IP Mode for Ethernet:"), false, mode, std::move(onChanged), true, parent)
    {
    }
};

// "Button Mode :": normal or press and release.
class SetOnlyTouchButtonModeSelector : public EnumRadioSelector<SetOnlyTouchButtonMode> {
public:
    SetOnlyTouchButtonModeSelector(SetOnlyTouchButtonMode mode, std::function<void(SetOnlyTouchButtonMode)> onChanged, QWidget* parent = nullptr)
        : EnumRadioSelector(QStringLiteral("Button Mode :"), false, mode, std::move(onChanged), true, parent)
    {
    }
};

// "Telnet Type :": normal, custom or no echo.
class DeviceTelnetModeSelector : public EnumRadioSelector<DeviceTelnetMode> {
public:
    DeviceTelnetModeSelector(DeviceTelnetMode mode, std::function<void(DeviceTelnetMode)> onChanged, QWidget* parent = nullptr)
        : EnumRadioSelector(QStringLiteral("Telnet Type :"), false, mode, std::move(onChanged), true, parent)
    {
    }
};

// "Telnet Echo :": accept or ignore.
class DeviceTelnetEchoModeSelector : public EnumRadioSelector<DeviceTelnetEchoMode> {
public:
    DeviceTelnetEchoModeSelector(DeviceTelnetEchoMode mode, std::function<void(DeviceTelnetEchoMode)> onChanged, QWidget* parent = nullptr)
        : EnumRadioSelector(QStringLiteral("Telnet Echo :"), false, mode, std::move(onChanged), true, parent)
    {
    }
};

// "Command Format:": ASCII or HEX, the radios enabled only when `enabled`,
// and a warning help icon at the right end of a 650 px row.
class CommandFormatSelector : public EnumRadioSelector<CommandFormat> {
public:
    static const QString warning;

    CommandFormatSelector(bool enabled, CommandFormat format, std::function<void(CommandFormat)> onChanged, QWidget* parent = nullptr);
};

} // namespace detail
} // namespace panel
