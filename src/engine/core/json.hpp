#pragma once
// The JSON type of all authored data, and the pointer into a document that load errors name.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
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
    OrderedMembers(It first, It last, const Allocator& = Allocator()) : Container(first, last) {
        Reindex();
    }
    OrderedMembers(std::initializer_list<value_type> init, const Allocator& = Allocator())
        : Container(init) {
        Reindex();
    }

    OrderedMembers(const OrderedMembers&) = default;
    OrderedMembers(OrderedMembers&&) noexcept = default;
    OrderedMembers& operator=(const OrderedMembers&) = default;
    OrderedMembers& operator=(OrderedMembers&&) noexcept = default;

    template <class K>
    iterator find(const K& key) {
        return this->begin() + static_cast<std::ptrdiff_t>(IndexOf(key));
    }
    template <class K>
    const_iterator find(const K& key) const {
        return this->begin() + static_cast<std::ptrdiff_t>(IndexOf(key));
    }
    template <class K>
    size_type count(const K& key) const {
        return IndexOf(key) == this->size() ? 0 : 1;
    }
    template <class K>
    std::pair<iterator, bool> emplace(K&& key, T&& t) {
        auto it = find(key);
        if (it != this->end()) return {it, false};
        this->emplace_back(std::forward<K>(key), std::move(t));
        Indexed();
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
        erase(it);
        return 1;
    }
    iterator erase(iterator pos) {
        const auto at = pos - this->begin();
        Container::erase(pos);
        Reindex();
        return this->begin() + at;
    }
    iterator erase(iterator first, iterator last) {
        const auto at = first - this->begin();
        Container::erase(first, last);
        Reindex();
        return this->begin() + at;
    }
    void clear() noexcept {
        Container::clear();
        index_.clear();
    }
    std::pair<iterator, bool> insert(value_type&& value) {
        return emplace(std::move(value.first), std::move(value.second));
    }
    std::pair<iterator, bool> insert(const value_type& value) {
        auto it = find(value.first);
        if (it != this->end()) return {it, false};
        this->push_back(value);
        Indexed();
        return {std::prev(this->end()), true};
    }
    template <class InputIt>
    void insert(InputIt first, InputIt last) {
        for (; first != last; ++first)
            insert(*first);
    }

private:
    // Small objects (nearly all of a scene) are searched in place; larger ones keep a hash index
    // of their keys so that reading an object stays linear in its size.
    static constexpr size_type kIndexFrom = 16;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view k) const noexcept {
            return std::hash<std::string_view>{}(k);
        }
    };

    template <class K>
    size_type IndexOf(const K& key) const {
        if (index_.empty()) {
            for (size_type i = 0; i < this->size(); ++i) {
                if (this->data()[i].first == key) return i;
            }
            return this->size();
        }
        auto it = index_.find(std::string_view(key));
        return it == index_.end() ? this->size() : it->second;
    }
    // The last member was just added.
    void Indexed() {
        if (!index_.empty()) {
            index_.emplace(this->back().first, this->size() - 1);
        } else if (this->size() >= kIndexFrom) {
            Reindex();
        }
    }
    void Reindex() {
        index_.clear();
        if (this->size() < kIndexFrom) return;
        index_.reserve(this->size());
        for (size_type i = 0; i < this->size(); ++i)
            index_.emplace(this->data()[i].first, i);
    }

    std::unordered_map<Key, size_type, KeyHash, std::equal_to<>> index_;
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

// What any file from outside may hold. Set once from the project file; everything that reads
// JSON or a save checks against it before anything recursive looks at the data.
struct JsonLimits {
    std::size_t maxBytes = 16u << 20;  // per file
    int maxDepth = 200;                // arrays and objects inside each other
};
JsonLimits& JsonReadLimits();

// Bad JSON text: the pointer to where reading stopped, and what is wrong.
struct JsonError : std::runtime_error {
    JsonError(std::string pointer, std::string message);
    std::string pointer, message;
};

// Parses text within the limits. Throws JsonError for anything the JSON library refuses
// (syntax, numbers too large for a double, nesting deeper than the limit, text too long).
Json ParseJson(std::string_view text, const JsonLimits& limits = JsonReadLimits());

// The whole of a regular file of at most maxBytes. Throws std::runtime_error saying why not:
// FIFOs, devices and folders are refused without blocking.
std::string ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace engine
