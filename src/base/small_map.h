// A map for a handful of entries: one vector searched front to back, in the
// order the keys came. At this size it is as quick as a tree and takes much
// less of the program.
#pragma once
#include <utility>
#include <vector>

namespace base {

template <class Key, class Value> class SmallMap {
public:
    using Entry = std::pair<Key, Value>;

    Value* Find(const Key& key) {
        for (Entry& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    const Value* Find(const Key& key) const { return const_cast<SmallMap*>(this)->Find(key); }
    bool Contains(const Key& key) const { return Find(key) != nullptr; }
    // The key's value, made with its default first when the key is new.
    Value& operator[](const Key& key) {
        if (Value* v = Find(key)) return *v;
        return Add(key, Value());
    }
    // Adds a key that is not there yet.
    Value& Add(Key key, Value value) {
        entries_.emplace_back(std::move(key), std::move(value));
        return entries_.back().second;
    }
    void Erase(const Key& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                entries_.erase(it);
                return;
            }
        }
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    std::size_t Size() const { return entries_.size(); }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

} // namespace base
