#pragma once
// An ordered array of Ref objects that holds one reference per element (the game's object
// arrays: coinList, effCoinList, goalNodes ...). The same object may appear more than once.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace pe {

template <class T>
class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& other) : items_(other.items_) { retainAll(); }
    RefVector(RefVector&& other) noexcept : items_(std::move(other.items_)) { other.items_.clear(); }
    ~RefVector() { clear(); }
    RefVector& operator=(const RefVector& other) {
        if (this != &other) { RefVector copy(other); swap(copy); }
        return *this;
    }
    RefVector& operator=(RefVector&& other) noexcept {
        if (this != &other) { clear(); items_ = std::move(other.items_); other.items_.clear(); }
        return *this;
    }

    void pushBack(T* object) { if (object) object->retain(); items_.push_back(object); }
    void insert(std::size_t index, T* object) {
        if (object) object->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    /// Replaces element `index`, keeping one reference for the new object.
    void replace(std::size_t index, T* object) {
        if (object) object->retain();
        T* old = items_[index];
        items_[index] = object;
        if (old) old->release();
    }
    void swapElements(std::size_t a, std::size_t b) { std::swap(items_[a], items_[b]); }
    void erase(std::size_t index) {
        T* old = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        if (old) old->release();
    }
    /// Removes the first occurrence of `object`; returns whether one was found.
    bool eraseObject(T* object) {
        auto it = std::find(items_.begin(), items_.end(), object);
        if (it == items_.end()) return false;
        erase(static_cast<std::size_t>(it - items_.begin()));
        return true;
    }
    void popBack() { erase(items_.size() - 1); }
    /// Releases every element. A release may reach back into this array (an object whose
    /// destructor adds or removes elements); the storage is kept for the next elements only when
    /// nothing was added meanwhile (a selection is emptied and refilled many times a turn).
    void clear() {
        std::vector<T*> old;
        old.swap(items_);
        for (T* object : old) if (object) object->release();
        if (items_.empty()) {
            old.clear();
            items_.swap(old);
        }
    }
    bool contains(const T* object) const { return std::find(items_.begin(), items_.end(), object) != items_.end(); }
    /// Position of the first occurrence, or -1.
    long indexOf(const T* object) const {
        auto it = std::find(items_.begin(), items_.end(), object);
        return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
    }
    void reserve(std::size_t n) { items_.reserve(n); }

    T* at(std::size_t index) const { return items_.at(index); }
    T* operator[](std::size_t index) const { return items_[index]; }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }
    std::size_t size() const noexcept { return items_.size(); }
    bool empty() const noexcept { return items_.empty(); }
    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }
    const std::vector<T*>& data() const noexcept { return items_; }
    void swap(RefVector& other) noexcept { items_.swap(other.items_); }

private:
    void retainAll() { for (T* object : items_) if (object) object->retain(); }
    std::vector<T*> items_;
};

}  // namespace pe
