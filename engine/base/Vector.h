/*
 * Wraps a std::vector of pointers and keeps reference counts in step with it: a stored slot
 * accounts for one retain, given back when the slot is emptied. Copying retains the objects again,
 * while moving and swapping only pass slots along and touch no count. Removal takes the pointer
 * out before calling release(), since that call may destroy the object.
 */
#pragma once
// A vector of reference-counted objects that retains what it holds.

#include <algorithm>
#include <type_traits>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

template <class T>
class Vector {
    static_assert(std::is_pointer<T>::value, "Vector holds pointers to Ref objects");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    explicit Vector(size_t capacity) { _data.reserve(capacity); }
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Vector() { clear(); }

    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // The references for the new slots are taken up front, so the plain copy after clear()
            // needs no retainAll().
            for (T object : other._data)
                object->retain();
            clear();
            _data = other._data;
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }

    // Writing a pointer through a mutable iterator bypasses the counting; replace() is the way to
    // change a slot.
    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    void reserve(size_t n) { _data.reserve(n); }

    T at(size_t index) const { return _data.at(index); }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }

    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    // Index of the object, or -1 when absent.
    long getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }

    void pushBack(T object) {
        if (!object) return;
        object->retain();
        _data.push_back(object);
    }
    void pushBack(const Vector& other) {
        for (T object : other._data)
            pushBack(object);
    }
    void insert(size_t index, T object) {
        if (!object) return;
        object->retain();
        // An index past the end is clamped: insert(10, object) into three elements appends it as
        // the fourth.
        _data.insert(_data.begin() + static_cast<long>(std::min(index, _data.size())), object);
    }
    void popBack() {
        if (_data.empty()) return;
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first occurrence (or every one, when removeAll).
    void eraseObject(T object, bool removeAll = false) {
        // The iterator advances by itself only when nothing was removed, because erase() already
        // returns the next position. With removeAll, one reference is given back per occurrence.
        for (auto it = _data.begin(); it != _data.end();) {
            if (*it == object) {
                it = _data.erase(it);
                object->release();
                if (!removeAll) return;
            } else {
                ++it;
            }
        }
    }
    iterator erase(iterator position) {
        // The position must point at an element, not end(), since it is dereferenced first.
        T object = *position;
        auto next = _data.erase(position);
        object->release();
        return next;
    }
    void erase(size_t index) {
        if (index < _data.size()) erase(_data.begin() + static_cast<long>(index));
    }
    void replace(size_t index, T object) {
        if (index >= _data.size() || !object) return;
        // Retaining first keeps the object alive when it replaces itself and this slot held its
        // last reference.
        object->retain();
        _data[index]->release();
        _data[index] = object;
    }
    void swap(size_t a, size_t b) { std::swap(_data.at(a), _data.at(b)); }
    void clear() {
        // Releasing can run destructors that reach back into this vector; they find it already
        // empty, and the loop walks a local list they cannot alter.
        std::vector<T> old;
        old.swap(_data);
        for (T object : old)
            object->release();
    }
    const std::vector<T>& raw() const { return _data; }

private:
    void retainAll() {
        for (T object : _data)
            object->retain();
    }
    std::vector<T> _data;
};

}  // namespace engine
