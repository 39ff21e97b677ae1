#pragma once

#include "panel_app/domain/value/command_format.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace panel {

// A check of a field's text: a message when the text is not acceptable,
// none when it is. Validators never throw.
using Validator = std::function<std::optional<QString>(const QString& text)>;

struct RequiredOptions {
    bool trim = false; // ignore white space at both ends
};

// The items of a group of fields, read each time the check runs.
template<typename T>
struct UniqueOptions {
    std::function<QList<T>()> items;
    qsizetype index = 0; // this field's item
    std::function<bool(const T&, const T&)> equals = std::equal_to<T>();
};

namespace Validators {

// "Required." for an empty text (with `trim`, also for one of white space only).
Validator required(RequiredOptions options);

// "Exceeded: " and the number of UTF-16 code units over the maximum.
Validator lengthLimited(qsizetype maxLength);

// "Must be unique." when another item of the group equals this field's item;
// the field's text itself is not consulted.
template<typename T>
Validator unique(UniqueOptions<T> options)
{
    return [options = std::move(options)](const QString&) -> std::optional<QString> {
        const QList<T> items = options.items();
        if (options.index < 0 || options.index >= items.size())
            return std::nullopt;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i != options.index && options.equals(items[i], items[options.index]))
                return QStringLiteral("Must be unique.");
        }
        return std::nullopt;
    };
}

// For `hex`, "Invalid hex string." when the text is no hex text; `ascii`
// accepts every text.
Validator format(CommandFormat commandFormat);

// "Invalid subnet mask format." when the text is no contiguous dotted mask.
Validator subnetMask();

// "Invalid template file." while the flag is false.
Validator condition(bool satisfied);

} // namespace Validators

} // namespace panel
