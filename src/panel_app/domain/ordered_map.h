#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace panel {

// A map from text keys that keeps the order in which keys were first
// inserted (devices, triggers, preset commands, login maps are shown and
// written in that order). Assigning to an existing key keeps its place.
template<typename V>
class OrderedMap {
public:
    using Entry = std::pair<QString, V>;

    bool contains(const QString& key) const { return m_index.contains(key); }
    qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    const V* find(const QString& key) const
    {
        const auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : &m_entries[*it].second;
    }
    V* find(const QString& key)
    {
        const auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : &m_entries[*it].second;
    }

    // Inserts at the end, or replaces the value in place.
    void insert(const QString& key, V value)
    {
        if (V* existing = find(key)) {
            *existing = std::move(value);
            return;
        }
        m_index.insert(key, m_entries.size());
        m_entries.emplace_back(key, std::move(value));
    }

    bool remove(const QString& key)
    {
        const auto it = m_index.constFind(key);
        if (it == m_index.cend())
            return false;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(*it));
        reindex();
        return true;
    }

    void clear()
    {
        m_entries.clear();
        m_index.clear();
    }

    QStringList keys() const
    {
        QStringList result;
        result.reserve(size());
        for (const Entry& entry : m_entries)
            result << entry.first;
        return result;
    }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }

    // Same keys in the same order with equal values.
    bool operator==(const OrderedMap& other) const { return m_entries == other.m_entries; }

    // Same keys with equal values, whatever their order.
    bool equalsIgnoringOrder(const OrderedMap& other) const
    {
        if (size() != other.size())
            return false;
        for (const Entry& entry : m_entries) {
            const V* theirs = other.find(entry.first);
            if (!theirs || !(*theirs == entry.second))
                return false;
        }
        return true;
    }

private:
    void reindex()
    {
        m_index.clear();
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            m_index.insert(m_entries[i].first, i);
    }

    std::vector<Entry> m_entries;
    QHash<QString, std::size_t> m_index;
};

} // namespace panel
