/*
 * Does the arithmetic, comparison, merging and watching of stacked items. Apart from scaling by a
 * float, amounts are widened to `BigInt`, combined, and narrowed again by `saturated`, so an `int`
 * stack stops at its limits. What the player owns is not stored here: ownership checks and watches
 * ask `InventoryController` under the item's type and template id. The list functions at the end
 * build on the single-item ones, merging through `increment` and watching each cost through its
 * own `monitorEnough`.
 */
#include "framework/economy/stackable_item.h"

#include "core/events/registration.h"
#include "core/json/json.h"
#include "core/numbers/big_int_float.h"
#include "core/numbers/math.h"
#include "core/numbers/number_display.h"
#include "core/observable/map.h"
#include "core/throw_error.h"
#include "framework/economy/inventory_controller.h"

#include <fmt/core.h>

#include <algorithm>
#include <unordered_map>

namespace ZuGameEngine {

namespace {

// Narrows an exact result to the stored type. For `int`, 2147483000 plus 1000 becomes 2147483647
// instead of wrapping round; a `BigInt` passes through unchanged.
template <class TAmount>
TAmount saturated(const BigInt& amount) {
    if constexpr (std::is_same_v<TAmount, int>)
        return amount.clampToInt();
    else
        return amount;
}

// A null stack means that the player owns none, so watchers can compare amounts without a special
// case for an entry that appears or goes away.
BigInt amountOrZero(const StackableItemPtr& item) {
    return item ? item->bigAmount() : BigInt();
}

// `IStackableItem` is not itself a `GameItem`, hence the cast; an item that is not one is named by
// its key.
std::string describe(const IStackableItem& item) {
    const auto* gameItem = dynamic_cast<const GameItem*>(&item);
    return gameItem ? gameItem->toString() : item.uniqueKey();
}

/// Reports every change of what the player owns of the item's key.
Registration monitorOwned(const StackableItem& item,
                          std::function<void(const BigInt& owned, const BigInt& old)> report) {
    // The callback keeps only `report` and nothing of the item, so the item may be destroyed while
    // the watch goes on.
    return InventoryController::instance()
        .getStackableMap(item.itemType())
        ->monitor(item.templateId(), [report = std::move(report)](const std::string&, const StackableItemPtr& owned,
                                                                  const StackableItemPtr& old) {
            report(amountOrZero(owned), amountOrZero(old));
        });
}

// Items that do not stack go straight to the result, and stacks are summed in `merged` and
// appended last. A sword, 5 gold, a null and 7 gold become the sword and 12 gold. The first stack
// of each key is cloned before anything is added to it, so the input items keep their amounts.
template <class Item>
std::vector<std::shared_ptr<const Item>> collapsed(const std::vector<std::shared_ptr<const Item>>& items) {
    std::vector<std::shared_ptr<const Item>> result;
    std::vector<std::shared_ptr<const Item>> merged;
    // The keys are views of strings owned by the input items, and the pointers aim at clones owned
    // by `merged`. Both must outlive the map, which is why `collapseSelf` replaces its list only
    // once the result is complete.
    std::unordered_map<std::string_view, IStackableItem*> mergedByKey;
    for (const auto& item : items) {
        if (!item)
            continue;
        const auto* stack = dynamic_cast<const IStackableItem*>(item.get());
        if (!stack) {
            result.push_back(item);
        } else if (IStackableItem*& sum = mergedByKey[item->uniqueKey()]) {
            sum->increment(*stack);
        } else {
            const std::shared_ptr<Item> copy = item->clone();
            // `sum` refers to the map's own slot, which starts as null for a new key. Filling it
            // here sends the next item with this key to the increment above.
            sum = dynamic_cast<IStackableItem*>(copy.get());
            merged.push_back(copy);
        }
    }
    result.insert(result.end(), merged.begin(), merged.end());
    return result;
}

} // namespace

// Built on first use and then kept, so the template id must be settled before the first call; a
// later change would leave the old key in place.
const std::string& StackableItem::uniqueKey() const {
    if (stackableKey.empty())
        stackableKey = itemType() + '-' + templateId();
    return stackableKey;
}

std::string StackableItem::toString() const {
    return GameItem::toString() + ", amount=" + getAmountString();
}

Json StackableItem::toJson() const {
    Json json = GameItem::toJson();
    json["stackableKey"] = uniqueKey();
    json["amount"] = getAmountJson();
    return json;
}

double StackableItem::getAmount() const {
    using Limits = std::numeric_limits<double>;
    // Clamping turns an infinity of either sign into the finite double nearest to it.
    return std::clamp(bigAmount().toDouble(), Limits::lowest(), Limits::max());
}

std::string StackableItem::getAmountString() const {
    return bigAmount().toString();
}

Json StackableItem::getAmountJson() const {
    return bigAmount();
}

bool StackableItem::isZero() const {
    return bigAmount().isZero();
}

// This and the two methods below change a copy and leave this item as it was. An item with another
// key makes `increment` or `deduct` throw.
std::shared_ptr<StackableItem> StackableItem::cloneWithIncrement(const StackableItem& item) const {
    auto copy = clone();
    copy->increment(item);
    return copy;
}

std::shared_ptr<StackableItem> StackableItem::cloneWithDeduct(const StackableItem& item) const {
    auto copy = clone();
    copy->deduct(item);
    return copy;
}

std::shared_ptr<StackableItem> StackableItem::cloneWithScaleUp(int ratio) const {
    auto copy = clone();
    copy->scaleUp(ratio);
    return copy;
}

bool StackableItem::hasEnough() const {
    return InventoryController::instance().hasEnoughStackable(itemType(), templateId(), bigAmount());
}

Registration StackableItem::monitorEnough(EnoughCallback onEnoughChanged) const {
    return monitorOwned(*this, [required = bigAmount(), onEnoughChanged](const BigInt& owned, const BigInt& old) {
        // Only a crossing of the required amount is reported. With 10 required, going from 8 to 12
        // reports true, 12 to 15 reports nothing, and 15 to 9 reports false.
        if ((owned >= required) != (old >= required))
            onEnoughChanged(owned >= required);
    });
}

std::string StackableItem::encode(const GameItem& item) {
    const auto* stack = item.as<StackableItem>();
    if (!stack)
        item.throwNotA(typeid(StackableItem));
    return fmt::format("{}({},{})", item.itemType(), item.templateId(), stack->getAmountString());
}

template <class TAmount>
StackableItemOf<TAmount>::StackableItemOf(std::string templateId, TAmount amount) : amount_(std::move(amount)) {
    // `StackableItem` is a virtual base, so the most derived class constructs it and an
    // initializer given here would be skipped for a subclass. The id is therefore set in the body.
    setTemplateId(std::move(templateId));
}

template <class TAmount>
BigInt StackableItemOf<TAmount>::bigAmount() const {
    return amount_;
}

// The gate for comparing, adding and deducting. The first check refuses another key, the second an
// item with the same key but the other amount type. The returned reference is valid only as long
// as `item` lives.
template <class TAmount>
const TAmount& StackableItemOf<TAmount>::amountOf(const IStackableItem& item) const {
    if (item.uniqueKey() != uniqueKey())
        throwError<ArgumentException>("Invalid item: " + describe(item));
    const auto* other = dynamic_cast<const StackableItemOf*>(&item);
    if (!other)
        throwError<ArgumentException>("Invalid stackable item: " + describe(item));
    return other->amount_;
}

template <class TAmount>
int StackableItemOf<TAmount>::compareAmount(const StackableItem& item) const {
    const TAmount& other = amountOf(item);
    // Subtracting the two comparisons gives -1, 0 or 1 and cannot overflow as subtracting the
    // amounts could: 3 against 5 is 0 - 1.
    return (amount_ > other) - (amount_ < other);
}

template <class TAmount>
void StackableItemOf<TAmount>::increment(const IStackableItem& item) {
    amount_ = saturated<TAmount>(bigAmount() + amountOf(item));
}

template <class TAmount>
void StackableItemOf<TAmount>::deduct(const IStackableItem& item) {
    // There is no floor at zero: deducting 7 from 5 leaves -2.
    amount_ = saturated<TAmount>(bigAmount() - amountOf(item));
}

template <class TAmount>
void StackableItemOf<TAmount>::scaleUp(int ratio) {
    amount_ = saturated<TAmount>(bigAmount() * ratio);
}

template <class TAmount>
void StackableItemOf<TAmount>::scaleUp(float ratio) {
    // An `int` stack is scaled in float and rounded down, so 5 scaled by 1.5 is stored as 7. A
    // `BigInt` goes through `BigIntFloat`, as it may be far too large for a float.
    if constexpr (std::is_same_v<TAmount, int>)
        amount_ = floorToInt(static_cast<float>(amount_) * ratio);
    else
        amount_ = (BigIntFloat(amount_) * BigIntFloat(ratio)).toBigInt();
}

template <class TAmount>
auto StackableItemOf<TAmount>::cloneWithAmount(TAmount amount) const -> std::shared_ptr<StackableItemOf> {
    auto copy = cloneAs<StackableItemOf>();
    copy->amount_ = std::move(amount);
    return copy;
}

template <class TAmount>
auto StackableItemOf<TAmount>::cloneWithIncrement(const TAmount& amount) const -> std::shared_ptr<StackableItemOf> {
    return cloneWithAmount(saturated<TAmount>(bigAmount() + amount));
}

template <class TAmount>
auto StackableItemOf<TAmount>::cloneWithDeduct(const TAmount& amount) const -> std::shared_ptr<StackableItemOf> {
    return cloneWithAmount(saturated<TAmount>(bigAmount() - amount));
}

template <class TAmount>
TAmount StackableItemOf<TAmount>::getOwnedAmount() const {
    return InventoryController::instance().getStackableItemAmount<TAmount>(itemType(), templateId(), true);
}

template <class TAmount>
Registration
StackableItemOf<TAmount>::monitorAmount(std::function<void(bool enough, const TAmount& owned)> onAmountChanged) const {
    // Unlike `monitorEnough`, this also reports changes that leave `enough` as it was. The test
    // uses the exact owned amount, before it is narrowed for the callback.
    return monitorOwned(*this, [required = bigAmount(), onAmountChanged](const BigInt& owned, const BigInt&) {
        onAmountChanged(owned >= required, saturated<TAmount>(owned));
    });
}

// These lines stay below the member definitions, because an explicit instantiation covers only
// members defined by then. A further amount type needs a line of its own, or its users fail to
// link.
template class StackableItemOf<int>;
template class StackableItemOf<BigInt>;

std::string DisplayableStack::getDisplayAmount(int maxLength) const {
    return toDisplayString(amount(), maxLength);
}

namespace GameItemExtension {

GameItemList collapse(const GameItemList& stacks) {
    return collapsed(stacks);
}

StackableList collapse(const StackableList& stacks) {
    return collapsed(stacks);
}

void collapseSelf(GameItemList& stacks) {
    stacks = collapsed(stacks);
}

void collapseSelf(StackableList& stacks) {
    stacks = collapsed(stacks);
}

// Entries must not be null. Each cost is judged alone: with 7 owned, costs of 5 and 7 under one
// key both count as covered, whereas the collapsed list asks for 12. An empty list never reports.
Registration monitorEnough(const StackableList& costs, EnoughCallback onEnoughChange) {
    // One flag for each cost, shared by the callbacks, which outlive this call.
    const auto covered = std::make_shared<std::vector<bool>>();
    const auto allCovered = [covered] { return std::ranges::find(*covered, false) == covered->end(); };
    RegistrationGroup watches;
    for (const StackableItemPtr& cost : costs) {
        const std::size_t index = covered->size();
        covered->push_back(cost->hasEnough());
        watches += cost->monitorEnough([=](bool enough) {
            // Taken before the flag is written, so that the two states can be compared. With flags
            // true and false, the second turning true reports true; the first then turning false
            // reports false.
            const bool before = allCovered();
            (*covered)[index] = enough;
            if (allCovered() != before)
                onEnoughChange(!before);
        });
    }
    return watches;
}

} // namespace GameItemExtension

} // namespace ZuGameEngine
