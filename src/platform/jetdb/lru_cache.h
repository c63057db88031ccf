// A bounded map from a text to a value: past its capacity, the value used longest ago is
// dropped (destroyed). A value taken out is the caller's until it is put back.
#pragma once

#include <QHash>
#include <QString>
#include <list>
#include <optional>
#include <utility>

namespace kvx::jetdb {

template <typename Value> class LruCache {
public:
    explicit LruCache(qsizetype capacity) : m_capacity(capacity) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    std::optional<Value> take(const QString& key) {
        const auto found = m_index.constFind(key);
        if (found == m_index.cend())
            return std::nullopt;
        std::optional<Value> value(std::move((*found)->second));
        m_order.erase(*found);
        m_index.erase(found);
        return value;
    }

    // Stores value as the most recently used; one already held under key is dropped.
    void put(const QString& key, Value value) {
        if (const auto found = m_index.constFind(key); found != m_index.cend()) {
            m_order.erase(*found);
            m_index.erase(found);
        }
        m_order.emplace_front(key, std::move(value));
        m_index.insert(key, m_order.begin());
        if (m_order.size() > size_t(m_capacity)) {
            m_index.remove(m_order.back().first);
            m_order.pop_back();
        }
    }

    void clear() {
        m_index.clear();
        m_order.clear();
    }

private:
    using Entry = std::pair<QString, Value>;
    qsizetype m_capacity;
    std::list<Entry> m_order; // most recently used first
    QHash<QString, typename std::list<Entry>::iterator> m_index;
};

} // namespace kvx::jetdb
