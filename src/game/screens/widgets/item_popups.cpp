/*
 * Drives three popups about items: the notice of received rewards, the tooltip for a single item,
 * and the list of what a consumable may give. The tooltip has findContent read a consumable's
 * actions; if one of them draws or offers rewards, the detail button closes the tooltip and passes
 * the result on to the content popup. That popup decodes each entry into a tile, with its drop
 * rate when the entries come from a pool.
 */
#include "game/screens/widgets/item_popups.h"

#include "core/containers/lists.h"
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/observable/map.h"
#include "core/singleton.h"
#include "core/text/command.h"
#include "core/text/format.h"
#include "core/text/strings.h"
#include "framework/economy/drop_pool_manager.h"
#include "framework/economy/reward_data.h"
#include "framework/tables/records/drop_pool_info.h"
#include "game/features/items/stacks.h"
#include "game/features/relics/relic_controller.h"
#include "game/features/relics/relic_helper.h"
#include "game/info/relic_info.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

namespace {

/// What the first action that draws or offers rewards holds.
std::optional<ConsumableRewardContent> findContent(const ConsumableInfo& info) {
    if (info.category != ConsumableCategory::GeneralGood)
        return std::nullopt;
    for (const std::string& action : info.actions) {
        // A text without brackets names no command, whatever it says.
        if (action.find('(') == std::string::npos)
            continue;
        const auto [name, arguments] = InfoUtil::parseCommand(action);
        // Each argument of SelectReward is an option, so all are kept. RollDropPool keeps only its
        // first, the pool's id: arguments "a" and "3" leave just "a".
        if (name == "SelectReward")
            return ConsumableRewardContent{ConsumableRewardContent::State::RewardOption, arguments};
        if (name != "RollDropPool")
            continue;
        if (!arguments.empty() && !isBlank(arguments.front()))
            return ConsumableRewardContent{ConsumableRewardContent::State::DropRate, {arguments.front()}};
        // A roll that names no pool is logged and passed over, so a later action can still supply
        // the content.
        LogUtil::logError("Error in Consumable Action: " + info.templateId);
    }
    return std::nullopt;
}

/// Null for an entry that gives nothing. A nested pool shows as one item.
GameItemPtr decodeForDisplay(const std::string& itemString) {
    if (isBlank(itemString))
        return nullptr;
    // A roll is not carried out here: its first argument, the pool's id, is turned into an item
    // that stands for the whole pool.
    if (const Command command = InfoUtil::parseCommand(itemString); DropPoolManager::isRoll(command))
        return GameItemFactory::decodeCommand(DropPoolManager::ItemTypes::DropPool, {command.args.at(0)});
    return DropPoolManager::decodeGameItemAsDropPool(itemString);
}

} // namespace

Future<bool> RewardNoticeUI::inquire(const RewardData& rewardData) {
    // Hidden currencies, null entries and items without a tile are left out. If nothing remains,
    // no popup opens and the caller gets true.
    GameItemList items = ListExtension::toListWhere(rewardData.rewards(), GameElementExtension::isDisplayableFilter);
    if (items.empty())
        return futures::sTrue();
    // Rewards that arrive while a notice is open join it. They go both into the enquiry's data and
    // into the visible list, because setData fills the list from the data alone and the two would
    // otherwise differ. The new caller shares the open enquiry's future and so gets the same
    // answer as the first.
    if (Enquiry* open = currentEnquiry()) {
        ListExtension::addRange(open->data, items);
        rewardList.addRange(items);
        return open->future();
    }
    return enquire(std::move(items));
}

void RewardNoticeUI::setData(const GameItemList& items) {
    // Adding merges stacks with those already in the list, so without this step the amounts of an
    // earlier notice would be counted into the new one.
    rewardList.clearSequence();
    rewardList.addRange(items);
    rewardScrollRect.scrollToTop();
}

void RewardNoticeUI::_hidePanel() {
    AnimatedAsyncPopupPanelElement::_hidePanel();
    setCanvasState(CANVAS_STATE_NORMAL);
}

TooltipUI::TooltipUI() : relicDescriptionReg(std::make_unique<Registration>()) {}

TooltipUI::~TooltipUI() = default;

void TooltipUI::inquire(const DisplayableItemPtr& item) {
    if (item)
        inquire(*item);
}

void TooltipUI::inquire(const IDisplayableItem& item) {
    std::optional<ConsumableRewardContent> content;
    if (const auto* consumable = dynamic_cast<const ConsumableItem*>(&item)) {
        element.setItem(*consumable);
        content = findContent(consumable->consumableInfo());
    } else {
        element.setItem(item);
    }

    detailButton.setEnabled(content.has_value());
    // The tooltip is reused for one item after another, so the previous item's action is removed
    // even when the new one has no content.
    detailButton.setLeftClick({});
    if (content) {
        detailButton.setCurrentState(content->state);
        // The content is captured by value, since the local variable is gone by the time of a
        // click.
        detailButton.setLeftClick([this, content] {
            // A click that arrives when the tooltip is already hidden must not open the content
            // popup.
            if (isHidden())
                return;
            hidePanel();
            ConsumableRewardContentUI::instance().enquire(*content).onFailure([] {}); // the back key fails it
        });
    }

    // The description's registration is dropped for every item, not just for relic shards.
    // Otherwise a change of language would write the last relic's text over the description of
    // whatever is shown now.
    const auto* relicShard = dynamic_cast<const RelicShardItem*>(&item);
    *relicDescriptionReg = {};
    if (relicShard) {
        // Written after the item's own texts, here and on each change of language, so that it stays in their place.
        const RelicPtr owned = RelicController::instance().relicRecordMap()->valueOr(relicShard->templateId());
        // The language callback below keeps this reference, so the record has to live as long as
        // the registration.
        const RelicInfo& relic = relicShard->relicInfo();
        // A level without effects, such as 0 for a relic not yet found, tells what the first level with effects
        // gives, as the relic list does, rather than the text with its blanks unfilled.
        const int ownedLevel = owned ? owned->levelRecord.level() : 0;
        const std::vector<int> levels = relic.statInfos.keys();
        // With effects at levels 1, 2 and 3, an owned level of 2 stays 2 and a level of 0 becomes
        // 1. If the relic has no levels at all, the owned level is kept, as there is no first one
        // to take.
        const int level = relic.statInfos.find(ownedLevel) || levels.empty() ? ownedLevel : levels.front();
        *relicDescriptionReg = localizeWith([this, &relic, level] {
            element.setProperty(descriptionLabel, RelicHelper::getDescription(relic, level));
        });
    }
    const bool isRelicShard = relicShard != nullptr;
    stateControl.setCurrentState(std::string(isRelicShard ? "relicShard" : DefaultItemIconState));
    showPanel();
}

Future<bool> ConsumableRewardContentUI::inquireDropRate(const std::string& dropPoolId) {
    return enquire({State::DropRate, {dropPoolId}});
}

Future<bool> ConsumableRewardContentUI::inquireSelectableRewards(const std::vector<std::string>& selections) {
    return enquire({State::RewardOption, selections});
}

void ConsumableRewardContentUI::setData(const Data& data) {
    std::vector<GameItemUISequence::Pair> tiles;
    const auto addTile = [&](const std::string& itemString, const std::string& dropRate) {
        // An entry that decodes to null gets no tile, so the list can be shorter than the data.
        if (const GameItemPtr item = decodeForDisplay(itemString)) {
            tiles.emplace_back(item->itemType(), GameElementExtension::createGameElement(item));
            tiles.back().second->setProperty(dropRateLabel, dropRate);
        }
    };

    state.setCurrentState(data.state);
    if (data.state == State::RewardOption) {
        for (const std::string& option : data.parameters)
            addTile(option, "");
    } else if (const auto shares = DropPoolManager::tryGetDropShares(data.parameters.at(0))) {
        // Shares are fractions of one: 0.125 is shown as "12.50 %".
        for (const DropPoolManager::DropShare& drop : *shares)
            addTile(drop.value, formatNumber(drop.share * 100, "N2") + " %");
    } else {
        // An unknown pool closes the popup and answers false, before the item list is touched.
        LogUtil::logError("Drop pool not found: " + data.parameters.at(0));
        return hideAndResolve(false);
    }
    itemList.setSequence(std::move(tiles));
    scrollRect.scrollToTop();
}

ZU_SINGLETON_ACCESSORS(RewardNoticeUI)

ZU_SINGLETON_ACCESSORS(TooltipUI)

ZU_SINGLETON_ACCESSORS(ConsumableRewardContentUI)

} // namespace Kelvo::Marchfall::UI
