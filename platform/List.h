#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zestrons {

template <class T>
class TList;
template <class T>
class TListEnum;

namespace detail {

// Every link gets a number from this counter when it is inserted, so that a walk can tell
// which links were added after a given moment.
inline uint64_t& ListSerial() {
    static uint64_t serial = 0;
    return serial;
}

}  // namespace detail

// One node of a TList. A removed link holds no value but keeps its successor, so a walk
// standing on it carries on into the list.
template <class T>
class TLink {
  public:
    TLink() = default;
    TLink(const TLink&) = delete;
    TLink& operator=(const TLink&) = delete;

    // Frees a chain of removed links iteratively, however long it is.
    ~TLink() {
        std::shared_ptr<TLink> next = std::move(_succ);
        while (next && next.use_count() == 1) next = std::move(next->_succ);
    }

    const std::shared_ptr<T>& Value() const { return _value; }
    // Neighbours in the list; null at either end.
    std::shared_ptr<TLink> NextLink() const { return _succ && !_succ->_sentinel ? _succ : nullptr; }
    std::shared_ptr<TLink> PrevLink() const {
        auto pred = _pred.lock();
        return pred && !pred->_sentinel ? pred : nullptr;
    }

    // Unlinks this link; removing it again does nothing.
    void Remove() {
        if (_sentinel || _removed) return;
        _removed = true;
        _value.reset();
        std::shared_ptr<TLink> pred = _pred.lock();
        if (_succ) _succ->_pred = pred;
        if (pred) pred->_succ = _succ;
    }

  private:
    friend class TList<T>;
    friend class TListEnum<T>;

    std::shared_ptr<T> _value;
    // Successors are owning, predecessors are not: the only cycle is the live ring
    // through the sentinel, which the list breaks when it dies.
    std::shared_ptr<TLink> _succ;
    std::weak_ptr<TLink> _pred;
    uint64_t _serial = 0;
    bool _sentinel = false;
    bool _removed = false;
};

// Hands out the values of a list from front to back. It stands on the link whose value it
// hands out next, so the current object may be removed; removed links give null.
// Objects appended at the end while the walk is under way are always reached, also when
// they are appended after the walk has stepped onto the sentinel (by the last object's
// body, or through a removed link whose old successor was the sentinel).
template <class T>
class TListEnum {
  public:
    explicit TListEnum(std::shared_ptr<TLink<T>> link)
        : _link(std::move(link)), _seen(detail::ListSerial()) {}

    int HasNext() {
        if (!_link) return 0;
        if (_link->_sentinel) ResumeAtNewTail();
        return _link->_sentinel ? 0 : 1;
    }

    std::shared_ptr<T> NextObject() {
        std::shared_ptr<T> v = _link->_value;
        // Handing out a removed link's null is no visit: appends made by the body that ran
        // before it still count as new.
        if (v) _seen = detail::ListSerial();
        _link = _link->_succ;
        return v;
    }

  private:
    // At the sentinel: moves back onto the first of the links appended at the end since
    // the last object was handed out, if there are any.
    void ResumeAtNewTail() {
        std::shared_ptr<TLink<T>> first;
        for (auto l = _link->_pred.lock(); l && !l->_sentinel && l->_serial > _seen;
             l = l->_pred.lock()) {
            first = l;
        }
        if (first) _link = std::move(first);
    }

    std::shared_ptr<TLink<T>> _link;
    uint64_t _seen;
};

// A doubly linked, circular list of shared objects with a sentinel link. Objects compare
// by identity. Walking it while adding and removing objects is safe:
//   for (auto& b : burger_list) b->update();
// moves on before the body runs, skips objects removed before it reaches them, reaches
// objects appended meanwhile (so a body that always appends never ends), and keeps the
// current object alive for the body.
template <class T>
class TList {
  public:
    using Link = TLink<T>;
    using LinkPtr = std::shared_ptr<Link>;

    TList() : _head(std::make_shared<Link>()) {
        _head->_sentinel = true;
        _head->_succ = _head;
        _head->_pred = _head;
    }
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    ~TList() {
        Clear();
        _head->_succ.reset();
    }

    void Clear() {
        while (_head->_succ != _head) _head->_succ->Remove();
    }
    int IsEmpty() const { return _head->_succ == _head ? 1 : 0; }
    int Contains(const std::shared_ptr<T>& value) const { return FindLink(value) ? 1 : 0; }

    LinkPtr AddFirst(std::shared_ptr<T> value) { return InsertAfterLink(std::move(value), _head); }
    LinkPtr AddLast(std::shared_ptr<T> value) { return InsertBeforeLink(std::move(value), _head); }

    LinkPtr InsertBeforeLink(std::shared_ptr<T> value, const LinkPtr& succ) {
        auto link = std::make_shared<Link>();
        link->_serial = ++detail::ListSerial();
        link->_value = std::move(value);
        link->_succ = succ;
        link->_pred = succ->_pred;
        link->_pred.lock()->_succ = link;
        succ->_pred = link;
        return link;
    }

    LinkPtr InsertAfterLink(std::shared_ptr<T> value, const LinkPtr& pred) {
        auto link = std::make_shared<Link>();
        link->_serial = ++detail::ListSerial();
        link->_value = std::move(value);
        link->_pred = pred;
        link->_succ = pred->_succ;
        link->_succ->_pred = link;
        pred->_succ = link;
        return link;
    }

    std::shared_ptr<T> First() const { return _head->_succ->_value; }
    std::shared_ptr<T> Last() const { return _head->_pred.lock()->_value; }
    LinkPtr FirstLink() const { return _head->_succ != _head ? _head->_succ : nullptr; }
    LinkPtr LastLink() const {
        LinkPtr last = _head->_pred.lock();
        return last != _head ? last : nullptr;
    }

    std::shared_ptr<T> RemoveFirst() {
        LinkPtr link = FirstLink();
        if (!link) return nullptr;
        std::shared_ptr<T> v = link->_value;
        link->Remove();
        return v;
    }
    std::shared_ptr<T> RemoveLast() {
        LinkPtr link = LastLink();
        if (!link) return nullptr;
        std::shared_ptr<T> v = link->_value;
        link->Remove();
        return v;
    }

    // The first link holding this very object, or null.
    LinkPtr FindLink(const std::shared_ptr<T>& value) const {
        for (const LinkPtr* p = &_head->_succ; *p != _head; p = &(*p)->_succ) {
            if ((*p)->_value == value) return *p;
        }
        return nullptr;
    }

    // Takes out the first occurrence; 1 if there was one, else 0.
    int Remove(const std::shared_ptr<T>& value) {
        LinkPtr link = FindLink(value);
        if (!link) return 0;
        link->Remove();
        return 1;
    }

    int Count() const {
        int n = 0;
        for (const Link* l = _head->_succ.get(); l != _head.get(); l = l->_succ.get()) ++n;
        return n;
    }

    // Null when the index is out of range.
    std::shared_ptr<T> ValueAtIndex(int index) const {
        if (index < 0) return nullptr;
        for (const Link* l = _head->_succ.get(); l != _head.get(); l = l->_succ.get()) {
            if (index-- == 0) return l->_value;
        }
        return nullptr;
    }

    std::vector<std::shared_ptr<T>> ToArray() const {
        std::vector<std::shared_ptr<T>> out;
        for (const Link* l = _head->_succ.get(); l != _head.get(); l = l->_succ.get()) {
            out.push_back(l->_value);
        }
        return out;
    }

    TListEnum<T> ObjectEnumerator() const { return TListEnum<T>(_head->_succ); }

    // Range-for support over a TListEnum: each step takes the next non-null value.
    class iterator {
      public:
        iterator() = default;
        explicit iterator(TListEnum<T> e) : _enum(std::move(e)) { Fetch(); }

        std::shared_ptr<T>& operator*() { return _current; }
        std::shared_ptr<T>* operator->() { return &_current; }
        iterator& operator++() {
            Fetch();
            return *this;
        }
        // Only comparison with end() is meaningful.
        bool operator!=(const iterator& other) const { return _current != other._current; }
        bool operator==(const iterator& other) const { return _current == other._current; }

      private:
        void Fetch() {
            _current.reset();
            while (_enum.HasNext()) {
                _current = _enum.NextObject();
                if (_current) return;
            }
        }

        TListEnum<T> _enum{nullptr};
        std::shared_ptr<T> _current;
    };

    iterator begin() const { return iterator(ObjectEnumerator()); }
    iterator end() const { return iterator(); }

  private:
    LinkPtr _head;
};

}  // namespace zestrons
