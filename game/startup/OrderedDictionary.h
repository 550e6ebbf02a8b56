#pragma once
// Text-to-text pairs that keep the order they were added in, found by key. Small on purpose: the
// dictionaries parsed from text (remote values, stored lists) hold a handful of pairs.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class OrderedDictionary {
public:
    using key_type = std::string;
    using mapped_type = std::string;
    using value_type = std::pair<std::string, std::string>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    OrderedDictionary() = default;
    /// The pairs in order; a repeated key keeps its first value, as insert does.
    OrderedDictionary(std::initializer_list<value_type> pairs) {
        for (const auto& p : pairs) insert(p);
    }

    iterator begin() { return pairs_.begin(); }
    iterator end() { return pairs_.end(); }
    const_iterator begin() const { return pairs_.begin(); }
    const_iterator end() const { return pairs_.end(); }
    std::size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }

    /// The pair of `key`, or end().
    iterator find(std::string_view key) {
        for (auto it = pairs_.begin(); it != pairs_.end(); ++it)
            if (it->first == key) return it;
        return pairs_.end();
    }
    const_iterator find(std::string_view key) const {
        for (auto it = pairs_.begin(); it != pairs_.end(); ++it)
            if (it->first == key) return it;
        return pairs_.end();
    }
    bool contains(std::string_view key) const { return find(key) != end(); }
    std::size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }

    /// Adds the pair at the end unless the key is present; false (and the present pair) then.
    std::pair<iterator, bool> emplace(std::string_view key, std::string_view value) {
        if (auto it = find(key); it != end()) return {it, false};
        pairs_.emplace_back(std::string(key), std::string(value));
        return {pairs_.end() - 1, true};
    }
    std::pair<iterator, bool> insert(const value_type& pair) {
        return emplace(pair.first, pair.second);
    }
    /// The value of `key`, added empty at the end when absent.
    std::string& operator[](std::string_view key) { return emplace(key, {}).first->second; }

    /// Equal when the same pairs stand in the same order.
    bool operator==(const OrderedDictionary&) const = default;

private:
    std::vector<value_type> pairs_;
};
