#pragma once

#include "core/observable/fwd.h"
#include "framework/economy/fwd.h"
#include "game/screens/widgets/cell.h"
#include "ui/core/sequence.h"

namespace Kelvo::Marchfall::UI {

namespace GameElementExtension {

/// Whether it has a tile, and is no hidden currency.
bool isDisplayable(const GameItem& item);
inline bool isDisplayableFilter(const GameItemPtr& item) {
    return item && isDisplayable(*item);
}

/// The tile for the item's type; a tap on it explains the item. One without a tile is logged and gives an empty one.
std::shared_ptr<ButtonElement> createGameElement(const GameItemPtr& item);

} // namespace GameElementExtension

/// A fixed list of item tiles, each under its item's type.
class GameItemUISequence : public UIKeyValueSequence<ButtonElement> {
public:
    GameItemUISequence() = default;
    explicit GameItemUISequence(const GameItemPtr& item) { setItem(item); }
    explicit GameItemUISequence(const GameItemList& items) { setItems(items); }

    void setItem(const GameItemPtr& item) { setItems({item}); }
    void setItems(const GameItemList& items);
};

/// Item tiles in which equal stacks merge, shown by type and then from the rarest down.
class KeyedCollapseGameItemUISequence : public UIElement {
public:
    KeyedCollapseGameItemUISequence();

    void add(const GameItemPtr& item);
    void addRange(const GameItemList& items);
    void clearSequence();

    int count() const;
    /// Unsorted: what does not stack, and then the stacks.
    GameItemList items() const;

private:
    struct Entry {
        std::string key; ///< Tells equal heroes apart too, as a sorted view requires.
        GameItemPtr item;
    };

    KeyedSetPtr<std::string, Entry> itemSet;
    MutableSeqPtr<Entry> itemSeq;
    SeqPtr<Entry> sequence;
};

} // namespace Kelvo::Marchfall::UI
