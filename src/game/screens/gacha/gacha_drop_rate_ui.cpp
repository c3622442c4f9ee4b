#include "game/screens/gacha/gacha_drop_rate_ui.h"

#include "core/log.h"
#include "core/text/command.h"
#include "core/text/format.h"
#include "framework/economy/game_item.h"
#include "framework/economy/game_item_factory.h"
#include "framework/gacha/gacha_controller.h"
#include "framework/tables/records/drop_pool_info.h"
#include "framework/tables/records/gacha_info.h"
#include "game/features/display/extra_data_property.h"
#include "game/info/character_info.h"
#include "game/info/pet_info.h"
#include "game/screens/widgets/item_lists.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

namespace {

constexpr const char* rollDropPool = "RollDropPool";
constexpr const char* rollDropPoolIgnore = "RollDropPoolIgnore";

int rarityOfTemplate(const std::string& templateId) {
    if (const CharacterInfo* hero = CharacterInfo::manager().tryGetValue(templateId))
        return hero->rarity;
    if (const PetInfo* pet = PetInfo::manager().tryGetValue(templateId))
        return pet->rarity;
    return 0;
}

/// The pool's portions and total weight, without the portions whose value is one of `ignored`.
std::pair<std::vector<ClientDropPoolPortionInfo>, int> portionsOf(const std::string& poolId,
                                                                  const std::vector<std::string>& ignored) {
    const ClientDropPoolInfo& pool = ClientDropPoolInfo::manager().at(poolId);
    if (ignored.empty())
        return {pool.dropInfo, pool.totalDropPortions};
    std::vector<ClientDropPoolPortionInfo> kept;
    for (const ClientDropPoolPortionInfo& portion : pool.dropInfo) {
        if (std::find(ignored.begin(), ignored.end(), portion.value) == ignored.end())
            kept.push_back(portion);
    }
    const int total = PortionInfoHelper::generateMarkers(kept);
    return {std::move(kept), total};
}

void walkPool(const Command& command, float parentDropRate, bool isPickUp, GachaDropRateUI::RawRates& results) {
    if (command.args.empty())
        throw ArgumentException("A pool resolver names no pool: " + command.name);
    const std::vector<std::string> ignored(command.args.begin() + 1, command.args.end());
    const auto [portions, total] =
        portionsOf(command.args.front(), command.name == rollDropPoolIgnore ? ignored : std::vector<std::string>());
    GachaDropRateUI::getItemDropRates(portions, total, parentDropRate, isPickUp, results);
}

} // namespace

GachaDropRateUI::GachaDropRateUI() : list(add<UISequence<GachaDropRateUI_PoolElement>>("")) {}

bool GachaDropRateUI::getIsPickUp(const ClientDropPoolPortionInfo& portion) {
    return ExtraDataProperty::getBool(portion.extraData, "isPickUp");
}

void GachaDropRateUI::combineResult(ItemRates& results, const ItemDropRateData& data) {
    for (ItemDropRateData& known : results) {
        if (known.item->templateId() == data.item->templateId()) {
            known.dropRate += data.dropRate;
            return;
        }
    }
    results.push_back(data);
}

void GachaDropRateUI::combineResult(RawRates& results, const RawDropRateData& data) {
    for (RawDropRateData& known : results) {
        if (known.variable == data.variable) {
            known.dropRate += data.dropRate;
            return;
        }
    }
    results.push_back(data);
}

void GachaDropRateUI::getItemDropRates(const std::vector<ClientDropPoolPortionInfo>& dropInfos, int totalDropPortions,
                                       float parentDropRate, bool isPickUp, RawRates& results) {
    for (const ClientDropPoolPortionInfo& portion : dropInfos) {
        const bool pickUp = isPickUp || getIsPickUp(portion);
        if (portion.value.empty())
            continue;
        const float rate = totalDropPortions > 0 ? static_cast<float>(portion.portion) /
                                                       static_cast<float>(totalDropPortions) * parentDropRate
                                                 : 0.f;
        const Command command = InfoUtil::parseCommand(portion.value);
        if (command.name == rollDropPool || command.name == rollDropPoolIgnore)
            walkPool(command, rate, pickUp, results);
        else
            combineResult(results, RawDropRateData{portion.value, rate, pickUp});
    }
}

void GachaDropRateUI::resolveRandomVariable(const std::string& variable, float parentDropRate, bool isPickUp,
                                            RawRates& results) {
    const Command command = InfoUtil::parseCommand(variable);
    if (command.name != rollDropPool && command.name != rollDropPoolIgnore)
        throw NotSupportedException("Unsupported item resolver type: " + command.name);
    walkPool(command, parentDropRate, isPickUp, results);
}

void GachaDropRateUI::resolve(const ClientDropPoolPortionInfo& portion, int totalDropPortions, ItemRates& results) {
    const Command command = InfoUtil::parseCommand(portion.value);
    const bool isPickUp = getIsPickUp(portion);
    const float baseRate =
        totalDropPortions > 0 ? static_cast<float>(portion.portion) / static_cast<float>(totalDropPortions) : 0.f;
    if (!command.args.empty() && command.args.front().starts_with('?')) {
        RawRates raw;
        resolveRandomVariable(command.args.front().substr(1), baseRate, isPickUp, raw);
        for (const RawDropRateData& entry : raw) {
            const Command inner = InfoUtil::parseCommand("x(" + entry.variable + ")");
            if (GameItemPtr item = GameItemFactory::decodeCommand(command.name, inner.args))
                combineResult(results, {std::move(item), entry.dropRate, entry.isPickUp});
        }
        return;
    }
    if (GameItemPtr item = GameItemFactory::decode(portion.value))
        combineResult(results, {std::move(item), baseRate, isPickUp});
}

GachaDropRateUI::ItemRates GachaDropRateUI::getItemRates(const std::string& dropPoolId) {
    const ClientDropPoolInfo& pool = ClientDropPoolInfo::manager().at(dropPoolId);
    ItemRates results;
    for (const ClientDropPoolPortionInfo& portion : pool.dropInfo)
        resolve(portion, pool.totalDropPortions, results);
    return results;
}

void GachaDropRateUI::inquire(const std::string& pageId) {
    const GachaInfo* info = GachaInfo::manager().tryGetValue(pageId);
    if (!info || info->dropPoolInfos.empty())
        return;
    int level = 0;
    if (const auto record = GachaController::instance().gachaLevelRecordMap()->tryGetValue(info->groupId)) {
        try {
            level = record->level();
        } catch (...) {
            LogUtil::logException(currentError());
        }
    }
    int smallest = info->dropPoolInfos.begin()->first;
    int largest = smallest;
    for (const auto& [poolLevel, pool] : info->dropPoolInfos) {
        smallest = std::min(smallest, poolLevel);
        largest = std::max(largest, poolLevel);
    }
    setGachaDropInfo(std::clamp(level, smallest, largest), *info);
    gachaState.setCurrentState(info->groupId);
    showPanel();
    scrollRect.scrollToTop();
}

void GachaDropRateUI::setGachaDropInfo(int level, const GachaInfo& gachaInfo) {
    list.clearSequence();
    const GachaDropPoolInfo* entry = gachaInfo.dropPoolInfos.find(level);
    if (!entry || !ClientDropPoolInfo::manager().tryGetValue(entry->dropPoolId))
        return;
    setProperty(levelLabel, std::to_string(level));

    std::map<int, DropItemRarityGroup> groups;
    try {
        for (const ItemDropRateData& data : getItemRates(entry->dropPoolId)) {
            DropItemRarityGroup& group = groups[rarityOfTemplate(data.item->templateId())];
            group.rarity = rarityOfTemplate(data.item->templateId());
            group.dropRate += data.dropRate;
            group.datas.push_back(data);
        }
    } catch (...) {
        LogUtil::logException(currentError());
        groups.clear();
    }
    std::vector<std::shared_ptr<GachaDropRateUI_PoolElement>> elements;
    for (auto group = groups.rbegin(); group != groups.rend(); ++group)
        elements.push_back(std::make_shared<GachaDropRateUI_PoolElement>(group->second));
    list.setSequence(std::move(elements));

    const std::string pageId = gachaInfo.pageId;
    const auto step = [this, pageId](int toLevel) {
        if (const GachaInfo* info = GachaInfo::manager().tryGetValue(pageId))
            setGachaDropInfo(toLevel, *info);
    };
    nextLevelButton.setInteractable(gachaInfo.dropPoolInfos.find(level + 1) != nullptr);
    nextLevelButton.setLeftClick([step, level] { step(level + 1); });
    previousLevelButton.setInteractable(gachaInfo.dropPoolInfos.find(level - 1) != nullptr);
    previousLevelButton.setLeftClick([step, level] { step(level - 1); });
}

GachaDropRateUI_PoolElement::GachaDropRateUI_PoolElement(const GachaDropRateUI::DropItemRarityGroup& group) {
    showDetail(true);
    std::vector<GachaDropRateUI::ItemDropRateData> datas = group.datas;
    std::stable_sort(datas.begin(), datas.end(), [](const auto& a, const auto& b) {
        if (a.dropRate != b.dropRate)
            return a.dropRate > b.dropRate;
        return a.item->templateId() < b.item->templateId();
    });
    rarity.setCurrentState(group.rarity);
    setProperty(rateLabel, formatNumber(group.dropRate, "0.##%"));
    std::vector<std::shared_ptr<UIElement>> rows;
    rows.reserve(datas.size());
    for (const auto& data : datas)
        rows.push_back(createElement(data));
    setSequence(std::move(rows));
}

namespace {

/// One item of a rarity, with its chance.
class CharacterDropRateElement final : public UIElement {
public:
    explicit CharacterDropRateElement(const GachaDropRateUI::ItemDropRateData& data)
        : tile(GameElementExtension::createGameElement(data.item)) {
        attachSubMap(*tile);
        pickUpState.setCurrentState(activeIf(data.isPickUp));
        setProperty(GachaDropRateUI_PoolElement::dropRateLabel, formatNumber(data.dropRate, "0.####%"));
    }

private:
    std::shared_ptr<ButtonElement> tile;
    StateControl<ActiveInactiveState>& pickUpState = add<StateControl<ActiveInactiveState>>("pickUpState");
};

} // namespace

std::shared_ptr<UIElement> GachaDropRateUI_PoolElement::createElement(const GachaDropRateUI::ItemDropRateData& data) {
    return std::make_shared<CharacterDropRateElement>(data);
}

} // namespace Kelvo::Marchfall::UI
