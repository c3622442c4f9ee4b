/*
 * Fills a popup with what a summon page can give, rarity by rarity, and spreads the making of its
 * rows over several frames. Both `inquire` and the level buttons go through `setGachaDropInfo`,
 * which lets `makeList` rebuild the rows only when the page or the level differs from what is
 * shown. `makeList` makes the first rows and queues the unfinished rarities in `pendingPools`,
 * which `showMoreItems` works off in order. A single `pendingTask` carries the wait between two
 * steps, and `isOpening` decides how long the first wait is.
 */
#include "game/screens/gacha/gacha_drop_rate_ui.h"

#include "core/futures/future.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "framework/economy/game_item.h"
#include "framework/tables/records/gacha_info.h"
#include "game/screens/heroes/character_detail_ui.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/widgets/item_lists.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

GachaDropRateUI::GachaDropRateUI() : list(add<UISequence<GachaDropRateUI_PoolElement>>("")) {}

void GachaDropRateUI::inquire(const std::string& pageId) {
    const GachaInfo* info = GachaInfo::manager().tryGetValue(pageId);
    if (!info || info->dropPoolInfos.empty())
        return;
    // Until the opening clip has ended, the items left for later wait.
    isOpening = true;
    // Comes after `isOpening` is set, which it reads to choose the delay, and before the panel
    // shows, so that the first rows are there when the clip starts.
    setGachaDropInfo(GachaDropRates::getShownLevel(*info), *info);
    gachaState.setCurrentState(info->groupId);
    showPanel();
    scrollRect.scrollToTop();
}

void GachaDropRateUI::onAnimFinish(const std::string& animationName) {
    AnimatedPopupPanelElement::onAnimFinish(animationName);
    if (animationName != ANIM_SHOW_PANEL && animationName != ANIM_HIDE_PANEL)
        return;
    // A popup closed before its opening clip ended is not opening any more either; the items that it has yet to make
    // wait for the next show, which would otherwise make them all in its first frame.
    if (animationName == ANIM_HIDE_PANEL)
        pendingTask = {};
    // The exchange stands first so that the end of either clip clears the flag. If the show clip
    // ended, one frame replaces whatever is left of `openingDelay`.
    if (std::exchange(isOpening, false) && animationName == ANIM_SHOW_PANEL && !pendingPools.empty())
        scheduleMoreItems(1);
}

// Schedules nothing: the unfinished rarities stay in `pendingPools` until `inquire` finds the same
// page and level made and starts the wait for them.
void GachaDropRateUI::prepare(const std::string& pageId) {
    if (enabled())
        return; // what is shown stays as it is
    const GachaInfo* info = GachaInfo::manager().tryGetValue(pageId);
    if (!info || info->dropPoolInfos.empty())
        return;
    const int level = GachaDropRates::getShownLevel(*info);
    // After a failed `makeList` the shown id is empty, so the same page is tried again here.
    if (pageId != shownPageId || level != shownLevel)
        makeList(level, *info);
}

void GachaDropRateUI::setGachaDropInfo(int level, const GachaInfo& gachaInfo) {
    // The same rows again keep what was made; those still to come come as they would have.
    const bool isMade = gachaInfo.pageId == shownPageId && level == shownLevel;
    // They open unfolded, as new ones would, whatever rarity the player folded the last time.
    if (isMade)
        list.forEach([](const std::shared_ptr<GachaDropRateUI_PoolElement>& pool) { pool->showDetail(true); });
    if ((isMade || makeList(level, gachaInfo)) && !pendingPools.empty())
        scheduleMoreItems(isOpening ? openingDelay : firstPoolDelay);
}

// Throws away the old list before it knows whether there is a new one. On failure the shown id
// stays empty, which makes the next request for the page build again.
bool GachaDropRateUI::makeList(int level, const GachaInfo& gachaInfo) {
    // Dropped first, so that a step scheduled for the old list cannot run against the new one.
    pendingTask = {};
    pendingPools.clear();
    list.clearSequence();
    shownPageId.clear();
    const std::optional<GachaDropRates::LevelRates> rates = GachaDropRates::viewLevelRates(gachaInfo, level);
    if (!rates)
        return false;
    shownPageId = gachaInfo.pageId;
    shownLevel = level;
    setProperty(levelLabel, std::to_string(level));
    std::vector<std::shared_ptr<GachaDropRateUI_PoolElement>> elements;
    elements.reserve(rates->groups.size());
    for (const GachaDropRates::RarityGroup& group : rates->groups)
        elements.push_back(std::make_shared<GachaDropRateUI_PoolElement>(group));
    int shown = 0;
    for (const auto& element : elements) {
        // With rarities of 3, 10 and 40 items, the 16 rows made at once are 3, 10 and 3, and the
        // third rarity is queued with 37 to come. A rarity after it gets 0 rows for now, but its
        // heading is in the list already.
        shown += element->showItems(std::max(itemsShownAtOnce - shown, 0));
        if (!element->showsAllItems())
            pendingPools.push_back(element);
    }
    list.setSequence(std::move(elements));

    const std::string pageId = gachaInfo.pageId;
    // The handlers keep the page's id and look the record up at each press, so they hold no
    // reference to `gachaInfo`, and a press does nothing once the record is gone.
    const auto step = [this, pageId](int toLevel) {
        if (const GachaInfo* info = GachaInfo::manager().tryGetValue(pageId))
            setGachaDropInfo(toLevel, *info);
    };
    nextLevelButton.setInteractable(rates->hasNextLevel);
    nextLevelButton.setLeftClick([step, level] { step(level + 1); });
    previousLevelButton.setInteractable(rates->hasPreviousLevel);
    previousLevelButton.setLeftClick([step, level] { step(level - 1); });
    return true;
}

void GachaDropRateUI::showCharacter(const std::string& characterId) {
    hidePanel();
    if (HomeMenuUI::hasInstance())
        HomeMenuUI::instance().setOverlayOptions(OverlayOption::FullScreen);
    // Ends the wait for a hero's page asked for earlier, so only the latest one brings the rates
    // back when it closes.
    characterShown.reset();
    CharacterDetailUI::instance().inquireTooltip(characterId).onComplete(characterShown.guard([this](const auto&) {
        // The list is as it was left; the items still to come wait for the opening clip again.
        isOpening = true;
        showPanel();
        if (HomeMenuUI::hasInstance())
            HomeMenuUI::instance().setOverlayOptions(OverlayOption::FullScreenMenuCurrency);
    }));
}

void GachaDropRateUI::scheduleMoreItems(int frames) {
    // Assigning drops the task held before, so at most one wait is running and a new delay
    // replaces the old one.
    pendingTask = cancelWhenDropped(NextFrame::execute([this] { showMoreItems(); }, frames));
}

void GachaDropRateUI::showMoreItems() {
    pendingTask = {};
    // The budget runs on from one rarity to the next: with 5 items left in the first, a frame's 8
    // become 5 of it and 3 of the one after. A queued rarity has at least one item to come, so
    // each turn lowers the budget and the loop ends.
    for (int budget = itemsPerFrame; budget > 0 && !pendingPools.empty();) {
        const std::shared_ptr<GachaDropRateUI_PoolElement> pool = pendingPools.front();
        budget -= pool->showItems(budget);
        if (pool->showsAllItems())
            pendingPools.erase(pendingPools.begin());
    }
    if (!pendingPools.empty())
        scheduleMoreItems(1);
}

GachaDropRateUI_PoolElement::GachaDropRateUI_PoolElement(const GachaDropRates::RarityGroup& group)
    : drops(group.items) {
    showDetail(true);
    // Sorted once, before a row exists, because `showItems` takes the rows from `drops` by
    // position. Equal chances go by template id, which keeps their order the same each time.
    std::stable_sort(drops.begin(), drops.end(), [](const auto& a, const auto& b) {
        if (a.dropRate != b.dropRate)
            return a.dropRate > b.dropRate;
        return a.item->templateId() < b.item->templateId();
    });
    rarity.setCurrentState(group.rarity);
    setProperty(rateLabel, formatNumber(group.dropRate, "0.##%"));
    // The sequence is bound while still empty; `showItems` later appends to the same `rows`.
    setSequence(SeqPtr<std::shared_ptr<UIElement>>(rows));
}

// The rows are the first part of `drops`, so their count is also the index of the next item to
// make. `most` must not be negative, as the difference sizes the vector.
int GachaDropRateUI_PoolElement::showItems(int most) {
    const int from = rows->count();
    // Added in 64 bits, because the default `most` is the largest int: with 16 rows made, an int
    // sum would overflow. The smaller value then fits an int again.
    const int to = static_cast<int>(std::min<std::int64_t>(drops.size(), std::int64_t{from} + most));
    std::vector<std::shared_ptr<UIElement>> added;
    added.reserve(to - from);
    for (int i = from; i < to; ++i)
        added.push_back(createElement(drops[i]));
    rows->addRange(std::move(added));
    return to - from;
}

namespace {

/// One item of a rarity, with its chance.
class CharacterDropRateElement final : public UIElement {
public:
    explicit CharacterDropRateElement(const GachaDropRates::ItemDropRate& data)
        : tile(GameElementExtension::createGameElement(data.item)) {
        const std::string type = data.item->itemType();
        // Other kinds of item get no click here. The id is copied into the handler, which outlives
        // the reference to `data`.
        if (type == ItemTypes::Character || type == ItemTypes::CharacterShard)
            tile->setLeftClick([id = data.item->templateId()] { GachaDropRateUI::instance().showCharacter(id); });
        attachSubMap(*tile);
        pickUpState.setCurrentState(activeIf(data.isPickUp));
        setProperty(GachaDropRateUI_PoolElement::dropRateLabel, formatNumber(data.dropRate, "0.####%"));
    }

private:
    std::shared_ptr<ButtonElement> tile;
    StateControl<ActiveInactiveState>& pickUpState = add<StateControl<ActiveInactiveState>>("pickUpState");
};

} // namespace

std::shared_ptr<UIElement> GachaDropRateUI_PoolElement::createElement(const GachaDropRates::ItemDropRate& data) {
    return std::make_shared<CharacterDropRateElement>(data);
}

ZU_SINGLETON_ACCESSORS(GachaDropRateUI)

} // namespace Kelvo::Marchfall::UI
