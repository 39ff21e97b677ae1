#include "panel_app/domain/json/json_tree_builder.h"

#include "panel_app/domain/json/json_key_index.h"
#include "panel_app/domain/json/skipping_walk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace panel {

namespace {

// Builds the tree from the parser's events.
class JsonTreeBuilder {
public:
    JsonTreeBuilder(Json& root, JsonText::Limits limits, ByteListSkips* byteLists)
        : m_root(root)
        , m_limits(limits)
        , m_byteLists(byteLists)
    {
    }

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(Json::number_integer_t v) { return value(v); }
    bool number_unsigned(Json::number_unsigned_t v)
    {
        if (m_gathering && v <= 255) {
            m_bytes.push_back(static_cast<std::uint8_t>(v));
            return true;
        }
        return value(v);
    }
    bool number_float(Json::number_float_t v, const std::string&) { return value(v); }
    bool string(std::string& v) { return value(std::move(v)); }
    bool binary(Json::binary_t& v) { return value(std::move(v)); }

    bool start_object(std::size_t)
    {
        open();
        m_stack.push_back({place(Json::object())});
        return true;
    }
    bool key(std::string& name)
    {
        Open& open = m_stack.back();
        auto& entries = open.value->get_ref<Json::object_t&>();
        const std::size_t at = entries.size();
        if (at == entries.capacity())
            growByMoving(entries);
        entries.emplace_back(std::move(name), nullptr);
        std::size_t found = at;
        if (open.keys) {
            found = open.keys->add(at);
        } else {
            for (std::size_t i = 0; i < at; ++i) {
                if (jsonEntryAt(entries, i).first == jsonEntryAt(entries, at).first) {
                    found = i;
                    break;
                }
            }
            if (found == at && at + 1 == linearKeys) {
                open.keys = std::make_unique<JsonKeyIndex>(entries);
                for (std::size_t i = 0; i <= at; ++i)
                    open.keys->add(i);
            }
        }
        if (found != at) {
            entries.pop_back();
        } else if (static_cast<qsizetype>(at) >= m_limits.entries) {
            entries.pop_back();
            throw ConfigLimitError(containerPath(), QStringLiteral("holds more than the %1 entries a configuration may have.").arg(m_limits.entries));
        }
        open.slot = found;
        m_byteListNext = m_byteLists && JsonText::isByteListKey(jsonEntryAt(entries, found).first);
        return true;
    }
    bool end_object()
    {
        m_stack.pop_back();
        return true;
    }
    bool start_array(std::size_t)
    {
        const bool byteList = m_byteListNext && !m_stack.empty() && m_stack.back().value->is_object();
        open();
        if (byteList) {
            m_gathering = true;
            m_bytes.clear();
            return true;
        }
        m_stack.push_back({place(Json::array())});
        return true;
    }
    bool end_array()
    {
        if (m_gathering) {
            m_gathering = false;
            if (m_bytes.empty() && m_byteLists->passed) {
                m_bytes = std::move(m_byteLists->skips[*m_byteLists->passed].bytes);
                m_byteLists->passed.reset();
            }
            place(Json::binary(std::exchange(m_bytes, {})));
            return true;
        }
        m_stack.pop_back();
        return true;
    }

    template<class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error)
    {
        throw error;
    }

private:
    // Objects up to this many keys are searched; larger ones take an index.
    static constexpr std::size_t linearKeys = 16;
    static constexpr std::size_t firstListRoom = 4;

    struct Open {
        Json* value;
        // In an object, the entry of the key being read.
        std::size_t slot = 0;
        std::unique_ptr<JsonKeyIndex> keys;
    };

    // An entry's key is const, so its pair can't be moved without risk of
    // throwing, and the vector copies every entry when it grows: with them
    // every value read so far (the root's later keys would copy the whole
    // page tree and the background). Grown here, the keys are copied and the
    // values moved. The object stays where it is: its key index points at it.
    static void growByMoving(Json::object_t& entries)
    {
        Json::object_t grown;
        grown.reserve(std::max<std::size_t>(4, entries.capacity() * 2));
        for (auto& entry : entries)
            grown.emplace_back(entry.first, std::move(entry.second));
        entries.swap(grown);
    }

    // A container starts: the depth is checked, and a byte list being
    // gathered turns out not to be one.
    void open()
    {
        if (static_cast<int>(m_stack.size()) + (m_gathering ? 1 : 0) >= m_limits.depth)
            throw JsonReadError(placePath(), QStringLiteral("nested deeper than %1 levels.").arg(m_limits.depth));
        ungather();
        m_byteListNext = false;
        count(1);
    }

    bool value(Json v)
    {
        ungather();
        m_byteListNext = false;
        count(1);
        place(std::move(v));
        return true;
    }

    void count(qsizetype values)
    {
        if (values > m_limits.values - m_values)
            throw ConfigLimitError(placePath(), QStringLiteral("holds more than the %1 values a configuration may have.").arg(m_limits.values));
        m_values += values;
    }

    // The bytes gathered so far become the elements of an ordinary list.
    void ungather()
    {
        if (!m_gathering)
            return;
        m_gathering = false;
        Json* list = place(Json::array());
        m_stack.push_back({list});
        if (static_cast<qsizetype>(m_bytes.size()) > m_limits.entries)
            throw ConfigLimitError(containerPath(), QStringLiteral("holds more than the %1 entries a configuration may have.").arg(m_limits.entries));
        count(static_cast<qsizetype>(m_bytes.size()));
        auto& elements = list->get_ref<Json::array_t&>();
        elements.reserve(m_bytes.size() + 1);
        for (const std::uint8_t byte : m_bytes)
            elements.push_back(byte);
    }

    Json* place(Json v)
    {
        if (m_stack.empty()) {
            m_root = std::move(v);
            return &m_root;
        }
        Open& parent = m_stack.back();
        if (parent.value->is_array()) {
            auto& elements = parent.value->get_ref<Json::array_t&>();
            if (static_cast<qsizetype>(elements.size()) >= m_limits.entries)
                throw ConfigLimitError(containerPath(),
                    QStringLiteral("holds more than the %1 entries a configuration may have.").arg(m_limits.entries));
            // Most lists of a configuration hold two to four values (commands,
            // icons, a position): room for four at once spares them the
            // growth from one.
            if (elements.capacity() == 0)
                elements.reserve(firstListRoom);
            elements.push_back(std::move(v));
            return &elements.back();
        }
        Json& slot = jsonEntryAt(parent.value->get_ref<Json::object_t&>(), parent.slot).second;
        slot = std::move(v);
        return &slot;
    }

    // The container being built, as the readers name keys: "pages[2].layout"
    // for the layout of the third page.
    QString containerPath() const { return pathOf(m_stack.size() > 0 ? m_stack.size() - 1 : 0); }
    // The place of the value being read: the key read last, or the next
    // element of a list.
    QString placePath() const
    {
        if (m_stack.empty())
            return {};
        QString path = containerPath();
        const Open& top = m_stack.back();
        if (top.value->is_array())
            return path + QStringLiteral("[%1]").arg(top.value->size());
        return path.isEmpty() ? keyOf(top) : path + QLatin1Char('.') + keyOf(top);
    }
    // The path of the container `levels` deep: each level above it names
    // the member holding the next, its last element or the key being read.
    QString pathOf(std::size_t levels) const
    {
        QString path;
        for (std::size_t level = 0; level < levels; ++level) {
            const Open& open = m_stack[level];
            if (open.value->is_array()) {
                path += QStringLiteral("[%1]").arg(open.value->size() - 1);
                continue;
            }
            if (!path.isEmpty())
                path += QLatin1Char('.');
            path += keyOf(open);
        }
        return path;
    }
    static QString keyOf(const Open& open)
    {
        const auto& entries = open.value->get_ref<const Json::object_t&>();
        return open.slot < entries.size() ? QString::fromStdString(jsonEntryAt(entries, open.slot).first) : QString();
    }

    Json& m_root;
    const JsonText::Limits m_limits;
    ByteListSkips* const m_byteLists;
    std::vector<Open> m_stack;
    qsizetype m_values = 0;
    bool m_byteListNext = false;
    bool m_gathering = false;
    ByteListSkips::Bytes m_bytes;
};

} // namespace

Json buildJsonTree(ArrivingText& text, JsonText::Limits limits, bool byteLists)
{
    ByteListSkips skips;
    SkippingWalk walk(text, byteLists ? &skips : nullptr);
    Json root;
    JsonTreeBuilder builder(root, limits, byteLists ? &skips : nullptr);
    try {
        Json::sax_parse(walk.begin(), SkippingWalk::end(), &builder);
    } catch (const Json::exception& e) {
        // Not only parse_error: a number beyond double's range is out_of_range.
        throw JsonReadError(QString(), QStringLiteral("not valid JSON (%1).").arg(QString::fromUtf8(e.what())));
    }
    return root;
}

} // namespace panel
