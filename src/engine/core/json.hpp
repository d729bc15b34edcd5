#pragma once
// The JSON type of all authored data, and the pointer into a document that load errors name.

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// An object's members in the order they were written. Unlike nlohmann's ordered_map the keys are
// not const, so members move instead of being deep-copied when the list grows: parsing a scene
// no longer copies every subtree it has already read.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct OrderedMembers : std::vector<std::pair<Key, T>> {
    using key_type = Key;
    using mapped_type = T;
    using Container = std::vector<std::pair<Key, T>>;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = typename Container::size_type;
    using value_type = typename Container::value_type;
    using key_compare = std::equal_to<>;

    OrderedMembers() noexcept = default;
    explicit OrderedMembers(const Allocator&) noexcept {}
    template <class It>
    OrderedMembers(It first, It last, const Allocator& = Allocator()) : Container(first, last) {}
    OrderedMembers(std::initializer_list<value_type> init, const Allocator& = Allocator())
        : Container(init) {}

    template <class K>
    iterator find(const K& key) {
        for (auto it = this->begin(); it != this->end(); ++it) {
            if (it->first == key) return it;
        }
        return this->end();
    }
    template <class K>
    const_iterator find(const K& key) const {
        for (auto it = this->begin(); it != this->end(); ++it) {
            if (it->first == key) return it;
        }
        return this->end();
    }
    template <class K>
    size_type count(const K& key) const {
        return find(key) == this->end() ? 0 : 1;
    }
    template <class K>
    std::pair<iterator, bool> emplace(K&& key, T&& t) {
        auto it = find(key);
        if (it != this->end()) return {it, false};
        this->emplace_back(std::forward<K>(key), std::move(t));
        return {std::prev(this->end()), true};
    }
    template <class K>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    template <class K>
    const T& operator[](const K& key) const {
        return at(key);
    }
    template <class K>
    T& at(const K& key) {
        auto it = find(key);
        if (it == this->end()) throw std::out_of_range("key not found");
        return it->second;
    }
    template <class K>
    const T& at(const K& key) const {
        auto it = find(key);
        if (it == this->end()) throw std::out_of_range("key not found");
        return it->second;
    }
    template <class K>
    size_type erase(const K& key) {
        auto it = find(key);
        if (it == this->end()) return 0;
        Container::erase(it);
        return 1;
    }
    iterator erase(iterator pos) { return Container::erase(pos); }
    iterator erase(iterator first, iterator last) { return Container::erase(first, last); }
    std::pair<iterator, bool> insert(value_type&& value) {
        return emplace(std::move(value.first), std::move(value.second));
    }
    std::pair<iterator, bool> insert(const value_type& value) {
        auto it = find(value.first);
        if (it != this->end()) return {it, false};
        this->push_back(value);
        return {std::prev(this->end()), true};
    }
    template <class InputIt>
    void insert(InputIt first, InputIt last) {
        for (; first != last; ++first)
            insert(*first);
    }
};

}  // namespace detail

// Keeps keys in the order they were written, so records and scenes read back as authored.
using Json = nlohmann::basic_json<detail::OrderedMembers>;

// One step into a JSON document; steps chain to their parent and are turned into a JSON pointer
// only when an error must be reported.
struct JsonPath {
    const JsonPath* parent = nullptr;
    std::string_view key;
    long index = -1;

    JsonPath Key(std::string_view k) const { return JsonPath{this, k, -1}; }
    JsonPath Index(long i) const { return JsonPath{this, {}, i}; }
    std::string ToPointer() const;
};

// A load error: which file, where in it, and what is wrong.
struct LoadError : std::runtime_error {
    LoadError(std::string file, std::string pointer, std::string message);
    std::string file, pointer, message;
};

const char* JsonTypeName(const Json& j);

}  // namespace engine
