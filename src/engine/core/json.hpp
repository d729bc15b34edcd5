#pragma once
// The JSON type of all authored data, and the pointer into a document that load errors name.

#include <cstddef>
#include <cstdint>
#include <filesystem>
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
        return this->begin() + static_cast<std::ptrdiff_t>(IndexOf(key, HashOf(key)));
    }
    template <class K>
    const_iterator find(const K& key) const {
        return this->begin() + static_cast<std::ptrdiff_t>(IndexOf(key, HashOf(key)));
    }
    template <class K>
    size_type count(const K& key) const {
        return IndexOf(key, HashOf(key)) == this->size() ? 0 : 1;
    }
    template <class K>
    std::pair<iterator, bool> emplace(K&& key, T&& t) {
        const std::uint32_t hash = HashOf(key);
        const size_type at = IndexOf(key, hash);
        if (at != this->size()) return {this->begin() + static_cast<std::ptrdiff_t>(at), false};
        this->emplace_back(std::forward<K>(key), std::move(t));
        Indexed(hash);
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
        slots_.clear();
    }
    std::pair<iterator, bool> insert(value_type&& value) {
        return emplace(std::move(value.first), std::move(value.second));
    }
    std::pair<iterator, bool> insert(const value_type& value) {
        const std::uint32_t hash = HashOf(value.first);
        const size_type at = IndexOf(value.first, hash);
        if (at != this->size()) return {this->begin() + static_cast<std::ptrdiff_t>(at), false};
        this->push_back(value);
        Indexed(hash);
        return {std::prev(this->end()), true};
    }
    template <class InputIt>
    void insert(InputIt first, InputIt last) {
        for (; first != last; ++first)
            insert(*first);
    }

    // For a reader that builds the object member by member: appends without looking for the
    // key, and returns the new member's value. Seal() must follow before the object is used.
    T& Adopt(Key&& key, T&& value) {
        // A large object grows in bigger steps: its members move fewer times and fewer fresh
        // pages are written, which is most of what reading a large object costs.
        if (this->size() == this->capacity() && this->size() >= 1024)
            this->reserve(this->size() * 16);
        Container::emplace_back(std::move(key), std::move(value));
        return this->back().second;
    }
    // After the last Adopt: a key written twice keeps its first place and its last value, as
    // assigning it twice would, and the keys are indexed in one pass. `hashes`, when given,
    // holds HashOf of every member's key, worked out while the reader had the key at hand: a
    // large object is then indexed without reading its keys again.
    void Seal(const std::uint32_t* hashes = nullptr) {
        std::vector<size_type> repeats;
        slots_.clear();
        if (this->size() < kIndexFrom) {
            for (size_type i = 1; i < this->size(); ++i) {
                for (size_type j = 0; j < i; ++j) {
                    if (this->data()[j].first == this->data()[i].first) {
                        this->data()[j].second = std::move(this->data()[i].second);
                        repeats.push_back(i);
                        break;
                    }
                }
            }
        } else {
            slots_.assign(CapacityFor(this->size()), 0);
            // The keys' hashes a few members ahead, their slots asked of the memory meanwhile:
            // a large object's index is far larger than the cache, and waiting for each slot in
            // turn was most of the time this pass took.
            constexpr size_type kAhead = 16;
            const size_type mask = slots_.size() - 1;
            std::vector<std::uint32_t> own;
            if (!hashes) {
                own.reserve(this->size());
                for (const auto& member : *this)
                    own.push_back(HashOf(member.first));
                hashes = own.data();
            }
            for (size_type i = 0; i < kAhead && i < this->size(); ++i)
                __builtin_prefetch(&slots_[hashes[i] & mask]);
            for (size_type i = 0; i < this->size(); ++i) {
                if (i + kAhead < this->size())
                    __builtin_prefetch(&slots_[hashes[i + kAhead] & mask]);
                const size_type at = Claim(hashes[i], i);
                if (at != i) {
                    this->data()[at].second = std::move(this->data()[i].second);
                    repeats.push_back(i);
                }
            }
        }
        if (repeats.empty()) return;
        size_type out = repeats.front();
        for (size_type i = out, r = 0; i < this->size(); ++i) {
            if (r < repeats.size() && repeats[r] == i) {
                ++r;
            } else {
                this->data()[out++] = std::move(this->data()[i]);
            }
        }
        Container::erase(this->begin() + static_cast<std::ptrdiff_t>(out), this->end());
        Reindex();
    }

    // Small objects (nearly all of a scene) are searched in place. From this many members on
    // an object keeps a flat, open-addressed index beside the members: each slot holds a
    // member's position and the rest of its key's hash in four bytes, so probing stays in one
    // small array and seldom touches the keys, and reading an object stays linear in its size
    // however large it grows.
    static constexpr size_type kIndexFrom = 16;
    template <class K>
    static std::uint32_t HashOf(const K& key) noexcept {
        return Fold(std::hash<std::string_view>{}(std::string_view(key)));
    }
    // A hash word of either width in four bytes. The shift is done on 64 bits: size_t is 32 bits
    // on wasm and on 32-bit phones, where shifting it by 32 is undefined and lost the hash.
    template <class Word>
    static constexpr std::uint32_t Fold(Word h) noexcept {
        const std::uint64_t wide = h;
        return static_cast<std::uint32_t>(wide ^ (wide >> 32));
    }

private:
    // The position + 1 in the bits a slot's place already says of the hash (the index never
    // holds more members than half its slots), the rest of the hash above: 0 is a free slot.
    std::uint32_t Slot(std::uint32_t hash, size_type at) const noexcept {
        const std::uint32_t mask = static_cast<std::uint32_t>(slots_.size() - 1);
        return (hash & ~mask) | static_cast<std::uint32_t>(at + 1);
    }
    // At most half full, so that a probe ends soon.
    static size_type CapacityFor(size_type members) noexcept {
        size_type capacity = 4 * kIndexFrom;
        while (capacity < members * 2)
            capacity *= 2;
        return capacity;
    }

    template <class K>
    size_type IndexOf(const K& key, std::uint32_t hash) const {
        return IndexOf(key, hash, this->size());
    }
    // Among the first `end` members; `end` when the key is not there.
    template <class K>
    size_type IndexOf(const K& key, std::uint32_t hash, size_type end) const {
        if (slots_.empty()) {
            for (size_type i = 0; i < end; ++i) {
                if (this->data()[i].first == key) return i;
            }
            return end;
        }
        const std::uint32_t mask = static_cast<std::uint32_t>(slots_.size() - 1);
        for (size_type i = hash & mask;; i = (i + 1) & mask) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0) return end;
            if (((slot ^ hash) & ~mask) == 0) {
                const size_type at = (slot & mask) - 1;
                if (this->data()[at].first == key) return at;
            }
        }
    }
    // Indexes member `at` under its hash unless an earlier member has its key; returns where
    // the key first is.
    size_type Claim(std::uint32_t hash, size_type at) {
        const std::uint32_t mask = static_cast<std::uint32_t>(slots_.size() - 1);
        for (size_type i = hash & mask;; i = (i + 1) & mask) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0) {
                slots_[i] = Slot(hash, at);
                return at;
            }
            if (((slot ^ hash) & ~mask) == 0) {
                const size_type first = (slot & mask) - 1;
                if (this->data()[first].first == this->data()[at].first) return first;
            }
        }
    }
    void Place(std::uint32_t hash, std::uint32_t slot) {
        const size_type mask = slots_.size() - 1;
        size_type i = hash & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
    // The last member was just added.
    void Indexed(std::uint32_t hash) {
        if (slots_.empty()) {
            if (this->size() >= kIndexFrom) Reindex();
            return;
        }
        // The slots keep only part of each hash: a larger index is filled from the keys again.
        if (this->size() * 2 > slots_.size()) {
            Reindex();
            return;
        }
        Place(hash, Slot(hash, this->size() - 1));
    }
    void Reindex() {
        slots_.clear();
        if (this->size() < kIndexFrom) return;
        slots_.assign(CapacityFor(this->size()), 0);
        for (size_type i = 0; i < this->size(); ++i) {
            const std::uint32_t hash = HashOf(this->data()[i].first);
            Place(hash, Slot(hash, i));
        }
    }

    std::vector<std::uint32_t> slots_;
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
    std::size_t maxKeys = 10000;       // members of one object
    std::size_t maxItems = 1000000;    // items of one array
};
JsonLimits& JsonReadLimits();

// Bad JSON text: the pointer to where reading stopped, and what is wrong.
struct JsonError : std::runtime_error {
    JsonError(std::string pointer, std::string message);
    std::string pointer, message;
};

// Parses text within the limits. Throws JsonError for anything the JSON library refuses
// (syntax, numbers too large for a double) and for text past a limit (too long, nested too
// deep, too many keys in an object or items in an array).
Json ParseJson(std::string_view text, const JsonLimits& limits = JsonReadLimits());

// The whole of a regular file of at most maxBytes. Throws std::runtime_error saying why not:
// FIFOs, devices and folders are refused without blocking.
std::string ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace engine
