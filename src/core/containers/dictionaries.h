#pragma once

#include "core/containers/ordered_map.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ZuEngine {

/// For OrderedMap and the standard maps alike. A multi-map needs no helper: `map[key].push_back(value)`.
namespace DictionaryExtension {

/// The key's value, or null.
template <class Dictionary>
auto* tryGet(Dictionary& dictionary, const typename Dictionary::key_type& key) {
    const auto found = dictionary.find(key);
    if constexpr (std::is_pointer_v<decltype(found)>) {
        return found;
    } else {
        return found == dictionary.end() ? nullptr : &found->second;
    }
}

template <class Dictionary>
auto getOrElse(const Dictionary& dictionary, const typename Dictionary::key_type& key,
               typename Dictionary::mapped_type defaultValue = {}) {
    const auto* value = tryGet(dictionary, key);
    return value ? *value : std::move(defaultValue);
}

/// The first key whose value is equal.
template <class Dictionary>
std::optional<typename Dictionary::key_type> keyOf(const Dictionary& dictionary,
                                                   const typename Dictionary::mapped_type& wanted) {
    for (const auto& [key, value] : dictionary) {
        if (value == wanted) {
            return key;
        }
    }
    return std::nullopt;
}

template <class Dictionary, class Source>
void upsertRange(Dictionary& dictionary, const Source& source) {
    for (const auto& [key, value] : source) {
        dictionary[key] = value;
    }
}

/// The values of a dictionary of dictionaries.
template <class Dictionary>
auto flattenValues(const Dictionary& dictionary) {
    std::vector<typename Dictionary::mapped_type::mapped_type> values;
    for (const auto& outer : dictionary) {
        for (const auto& inner : outer.second) {
            values.push_back(inner.second);
        }
    }
    return values;
}

/// The lists of the keys that pass, one after another.
template <class Dictionary, class Predicate>
auto flattenWithFilter(const Dictionary& dictionary, Predicate keyFilter) {
    typename Dictionary::mapped_type values;
    for (const auto& [key, list] : dictionary) {
        if (keyFilter(key)) {
            values.insert(values.end(), list.begin(), list.end());
        }
    }
    return values;
}

} // namespace DictionaryExtension

/// A one-to-one mapping that is looked up in both directions. A change that fails leaves it as it was.
template <class A, class B>
class BiDictionary {
public:
    /// Maps each position to its element.
    static BiDictionary fromList(const std::vector<B>& values) {
        BiDictionary result;
        for (std::size_t position = 0; position < values.size(); ++position) {
            result.add(static_cast<A>(position), values[position]);
        }
        return result;
    }

    /// These throw KeyNotFoundException.
    const B& getForwards(const A& a) const { return forward.at(a); }
    const A& getBackwards(const B& b) const { return backward.at(b); }
    /// Null when absent.
    const B* tryGetForwards(const A& a) const { return forward.find(a); }
    const A* tryGetBackwards(const B& b) const { return backward.find(b); }

    std::vector<A> lefts() const { return forward.keys(); }
    std::vector<B> rights() const { return backward.keys(); }

    /// Throws ArgumentException when either is present.
    void add(const A& a, const B& b) {
        requireFree(b);
        forward.add(a, b);
        backward.add(b, a);
    }

    /// Adds the pair or replaces the key's value. Throws ArgumentException when `b` belongs to another key.
    void set(A a, B b) {
        if (const B* present = forward.find(a)) {
            if (*present == b) {
                return;
            }
            requireFree(b);
            remove(a);
        }
        add(a, b);
    }

    /// Throws KeyNotFoundException.
    void remove(A a) {
        backward.erase(forward.at(a));
        forward.erase(a);
    }

private:
    void requireFree(const B& b) const {
        if (backward.contains(b)) {
            ContainerErrors::duplicateKey(ContainerErrors::keyText(b));
        }
    }

    OrderedMap<A, B> forward;
    OrderedMap<B, A> backward;
};

/// A function that remembers its result for each argument. A call that throws is not remembered.
template <class K, class V>
class MethodCache {
public:
    explicit MethodCache(std::function<V(const K&)> fn) : fn(std::move(fn)) {}

    const V& operator[](const K& key) {
        const auto cached = cache.find(key);
        return (cached != cache.end() ? cached : cache.emplace(key, fn(key)).first)->second;
    }

private:
    std::unordered_map<K, V, Hash<K>> cache;
    std::function<V(const K&)> fn;
};

/// Which clients use which shared targets. Dropping a reference releases nothing by itself; `purge` does.
template <class Client, class Target>
class ReferenceCount {
public:
    /// The number of distinct clients.
    int getReferenceCount(const Target& target) const {
        const Clients* clients = record.find(target);
        return clients ? static_cast<int>(clients->size()) : 0;
    }

    void makeReference(const Client& client, const Target& target) { record[target].insert(client); }

    void removeReference(const Client& client, const Target& target) {
        if (Clients* clients = record.find(target)) {
            clients->erase(client);
        }
    }

    void removeAllReferences() {
        for (auto& [target, clients] : record) {
            clients.clear();
        }
    }

    /// Forgets the targets without clients, and hands them to the caller to release.
    [[nodiscard]] std::vector<Target> purge() {
        std::vector<Target> purged = unreferenced();
        for (const Target& target : purged) {
            record.erase(target);
        }
        return purged;
    }

    int purgeCount() const { return static_cast<int>(unreferenced().size()); }

private:
    using Clients = std::unordered_set<Client, Hash<Client>>;

    std::vector<Target> unreferenced() const {
        std::vector<Target> targets;
        for (const auto& [target, clients] : record) {
            if (clients.empty()) {
                targets.push_back(target);
            }
        }
        return targets;
    }

    OrderedMap<Target, Clients> record;
};

} // namespace ZuEngine
