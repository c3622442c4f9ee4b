#pragma once

#include "core/views/mapped_seq.h"
#include "ui/core/element.h"
#include "ui/core/list_item.h"

// The elements that show other elements as a list. Each writes, under "list", a live view of its items' properties.
// The items are roots of their own trees, and shared pointers own them.

namespace ZuRuntime::UI {

namespace detail {
/// Throws the `InvalidOperationException` of a sequence element that is asked for its items before it has any.
[[noreturn]] void throwNoSequenceSet();
} // namespace detail

/// Follows an observable sequence, or keeps a copy of a plain list.
template <class Item>
class UISequenceBase : public UIElement {
public:
    /// Null until one is set.
    const SeqPtr<Item>& sequence() const { return sequence_; }
    int count() const { return sequence_ ? sequence_->count() : 0; }
    Item at(int index) const { return bound().at(index); }
    std::vector<Item> items() const { return sequence_ ? sequence_->toVector() : std::vector<Item>(); }

    virtual void setSequence(SeqPtr<Item> seq) {
        const SeqPtr<Item> previous = std::exchange(sequence_, seq); // outlives the views of its items
        setProperty(BinderProperty::list, seq ? seq->map(describe) : ItemListPtr());
    }
    void setSequence(std::vector<Item> copied) {
        newSeq = MutableSeq<Item>::create(std::move(copied));
        setSequence(SeqPtr<Item>(newSeq));
    }

    /// Forgets the sequence, and the binders give up their rows.
    void release() {
        newSeq = nullptr;
        UISequenceBase::setSequence(SeqPtr<Item>());
    }
    /// Empties a copied list; a followed sequence is left alone.
    void clearSequence() {
        if (const auto own = newSeq)
            own->clear();
    }
    /// As `clearSequence`, and forgets the sequence; the binders go on showing a followed one.
    void clear() {
        clearSequence();
        newSeq = nullptr;
        sequence_ = nullptr;
    }

    /// These walk the items that are there at the start.
    template <class Visit>
    void forEach(Visit visit) const {
        for (const Item& item : items())
            visit(item);
    }
    template <class Visit>
    void forEachIdx(Visit visit) const {
        int index = 0;
        forEach([&](const Item& item) { visit(item, index++); });
    }

protected:
    explicit UISequenceBase(std::function<ListItem(const Item&)> describe) : describe(std::move(describe)) {}

private:
    const Seq<Item>& bound() const {
        if (!sequence_)
            detail::throwNoSequenceSet();
        return *sequence_;
    }

    std::function<ListItem(const Item&)> describe;
    SeqPtr<Item> sequence_;
    MutableSeqPtr<Item> newSeq;
};

/// A list of elements that all use the same item view.
template <class T>
class UISequence : public UISequenceBase<std::shared_ptr<T>> {
public:
    using Ptr = std::shared_ptr<T>;

    UISequence() : UISequenceBase<Ptr>([](const Ptr& element) { return ListItem{element->map()}; }) {}
    explicit UISequence(SeqPtr<Ptr> seq) : UISequence() { this->setSequence(std::move(seq)); }
    explicit UISequence(std::vector<Ptr> copied) : UISequence() { this->setSequence(std::move(copied)); }

protected:
    explicit UISequence(std::function<ListItem(const Ptr&)> describe) : UISequenceBase<Ptr>(std::move(describe)) {}
};

/// A list in which a key, asked for as an element enters it, picks each one's view. Any key is written as its text.
template <class T>
class UIKeyedSequence : public UISequence<T> {
public:
    /// `keySelectFn(const T&)`, or a member of `T`.
    template <std::invocable<T&> KeyFn>
    explicit UIKeyedSequence(KeyFn keySelectFn)
        : UISequence<T>([keySelectFn](const std::shared_ptr<T>& element) {
              return ListItem{element->map(), PropertyValue(std::invoke(keySelectFn, *element)).toText()};
          }) {}
};

/// A keyed list of (key, element) pairs.
template <class T, class Key = std::string>
class UIKeyValueSequence : public UISequenceBase<std::pair<Key, std::shared_ptr<T>>> {
public:
    using Pair = std::pair<Key, std::shared_ptr<T>>;

    UIKeyValueSequence()
        : UISequenceBase<Pair>([](const Pair& pair) {
              return ListItem{pair.second->map(), PropertyValue(pair.first).toText()};
          }) {}
    explicit UIKeyValueSequence(SeqPtr<Pair> seq) : UIKeyValueSequence() { this->setSequence(std::move(seq)); }
};

} // namespace ZuRuntime::UI
