#pragma once
// A list that keeps only its newest entries: once it holds more than its capacity, each add or
// insert drops the oldest entry (entry 0) once.

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T>
class CapacityList {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    explicit CapacityList(int size) : size(size) {}

    // Out-of-range indices throw std::out_of_range, as the inner list does.
    typename std::vector<T>::reference operator[](int index) { return list.at(At(index)); }
    typename std::vector<T>::const_reference operator[](int index) const {
        return list.at(At(index));
    }

    int Count() const { return static_cast<int>(list.size()); }
    int Capacity() const { return size; }
    bool IsReadOnly() const { return false; }
    // The oldest and the newest entry; a default T when empty.
    T First() const { return list.empty() ? T{} : list.front(); }
    T Last() const { return list.empty() ? T{} : list.back(); }

    // The entries, oldest first. Replacing them does not clamp: a longer list shrinks by one
    // entry per later add or insert.
    std::vector<T>& List() { return list; }
    const std::vector<T>& List() const { return list; }
    void SetList(std::vector<T> entries) { list = std::move(entries); }

    void Add(const T& item) {
        list.push_back(item);
        ClampCapacity();
    }
    // Inserting at 0 into a full list drops the new item itself.
    void Insert(int index, const T& item) {
        if (index < 0 || index > Count()) throw std::out_of_range("CapacityList::Insert");
        list.insert(list.begin() + index, item);
        ClampCapacity();
    }

    void Clear() { list.clear(); }
    // The first entry that satisfies the predicate, or a default T.
    template <class Predicate>
    T Find(Predicate&& predicate) const {
        auto it = std::find_if(list.begin(), list.end(), std::forward<Predicate>(predicate));
        return it == list.end() ? T{} : *it;
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    int IndexOf(const T& item) const {
        auto it = std::find(list.begin(), list.end(), item);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }
    bool Remove(const T& item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    }
    void RemoveAt(int index) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(At(index))); }

    [[noreturn]] void CopyTo(T* /*array*/, int /*arrayIndex*/) const {
        throw std::logic_error("CapacityList::CopyTo is not implemented");
    }

    iterator begin() { return list.begin(); }
    iterator end() { return list.end(); }
    const_iterator begin() const { return list.begin(); }
    const_iterator end() const { return list.end(); }

private:
    void ClampCapacity() {
        if (Count() > size) list.erase(list.begin());
    }
    size_t At(int index) const {
        if (index < 0 || index >= Count()) throw std::out_of_range("CapacityList index");
        return static_cast<size_t>(index);
    }

    int size;
    std::vector<T> list;
};
