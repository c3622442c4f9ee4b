#pragma once

#include "core/observable/mutable_seq.h"
#include "core/observable/mutable_single_seq.h"
#include "ui/elements/interactive.h"

#include <algorithm>

namespace ZuRuntime::UI {

/// Logs a deselection of an element that was not selected.
void logUnexpectedDeselection();

/// A rule for which of a set of elements are selected; `T` is an element and an `ISelectableElement`. A selected
/// element that shared pointers own, such as a list row, is kept alive; any other must outlast its selection.
template <class T>
class ISelectionHandler {
public:
    using Ptr = std::shared_ptr<T>;

    virtual ~ISelectionHandler() = default;

    /// Tells whether the selection took the change.
    virtual bool select(T* element) = 0;
    bool select(T& element) { return select(&element); }
    bool select(const Ptr& element) { return select(element.get()); }
    bool select(std::nullptr_t) { return select(static_cast<T*>(nullptr)); }
    virtual void clear() = 0;

    virtual SeqPtr<Ptr> getSelection() const = 0;
    bool hasSelected() const { return !getSelection()->empty(); }
    /// The one selected last, or null.
    T* getCurrent() const {
        const SeqPtr<Ptr> selection = getSelection();
        return selection->empty() ? nullptr : selection->at(selection->count() - 1).get();
    }

protected:
    static Ptr share(T& element) { return Ptr(element.weak_from_this().lock(), &element); }
};

/// Keeps at most one element selected, as in a tab bar. Selecting null clears it.
template <class T>
class SelectionToggler : public ISelectionHandler<T> {
public:
    using Ptr = std::shared_ptr<T>;
    using ISelectionHandler<T>::select;

    /// With `allowDeselect`, selecting the selected element clears the selection.
    explicit SelectionToggler(bool allowDeselect = false) : allowDeselect(allowDeselect) {}

    bool select(T* element) override {
        const bool isAgain = element && element == this->getCurrent();
        if (isAgain && !allowDeselect)
            return false;
        clear();
        if (element && !isAgain)
            setCurrent(*element);
        return true;
    }

    /// Does not deselect the previous element.
    void setCurrent(T& element) {
        const Ptr pinned = this->share(element);
        currentElement->setContent(pinned);
        element.setSelected(true);
    }

    void clear() override {
        if (const Ptr selected = currentElement->contentOr(nullptr)) {
            selected->setSelected(false);
            currentElement->unSet();
        }
    }

    SeqPtr<Ptr> getSelection() const override { return currentElement; }

private:
    MutableSingleSeqPtr<Ptr> currentElement = MutableSingleSeq<Ptr>::create();
    bool allowDeselect;
};

/// Keeps up to a number of elements selected, in the order they were picked. Selecting one again deselects it.
template <class T>
class SelectionList : public ISelectionHandler<T> {
public:
    using Ptr = std::shared_ptr<T>;
    using ISelectionHandler<T>::select;

    explicit SelectionList(int maxElement) : maxElement_(maxElement) {}

    int maxElement() const { return maxElement_; }
    int count() const { return selectedElements->count(); }
    bool isFull() const { return count() == maxElement_; }

    bool select(T* element) override {
        if (!element)
            return false;
        if (element->isSelected())
            return deselect(this->share(*element));
        if (count() >= maxElement_)
            return false;
        element->setSelected(true);
        selectedElements->add(this->share(*element));
        return true;
    }

    void clear() override {
        for (const Ptr& element : selectedElements->toVector())
            element->setSelected(false);
        selectedElements->clear();
    }

    SeqPtr<Ptr> getSelection() const override { return selectedElements; }

protected:
    /// Deselects the latest picks that no longer fit.
    void updateMax(int newMax) {
        maxElement_ = newMax;
        while (count() > std::max(newMax, 0))
            deselect(selectedElements->at(count() - 1));
    }

private:
    bool deselect(const Ptr& element) {
        if (selectedElements->indexOf(element) < 0) {
            logUnexpectedDeselection();
            return false;
        }
        element->setSelected(false);
        selectedElements->remove(element);
        return true;
    }

    MutableSeqPtr<Ptr> selectedElements = MutableSeq<Ptr>::create();
    int maxElement_;
};

/// A selection list whose limit can change.
template <class T>
class FlexibleSelectionList : public SelectionList<T> {
public:
    using SelectionList<T>::SelectionList;
    using SelectionList<T>::updateMax;
};

/// Selects nothing.
template <class T>
class NullSelectionHandler : public ISelectionHandler<T> {
public:
    using ISelectionHandler<T>::select;

    bool select(T*) override { return false; }
    void clear() override {}
    SeqPtr<std::shared_ptr<T>> getSelection() const override { return MutableSeq<std::shared_ptr<T>>::create(); }
};

} // namespace ZuRuntime::UI
