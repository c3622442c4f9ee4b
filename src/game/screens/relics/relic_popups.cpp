/*
 * Fills the three relic popups: the drop chances of a summon level, the notice of a risen level
 * and the results of levelling up many relics. Each is entered through its `inquire`, which sets
 * the content and shows the panel. The drop popup remembers the shown rarity, and its arrows run
 * `setDropInfo` again for the neighbour. The results popup instead feeds an observable sequence,
 * from which its list elements are mapped.
 */
#include "game/screens/relics/relic_popups.h"

#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "core/views/views.h"
#include "game/info/relic_info.h"
#include "game/info/relic_texts.h"
#include "game/screens/widgets/cell.h"

namespace Kelvo::Marchfall::UI {

void RelicIconElement::setIcon(const RelicInfo& info) {
    icon.setSpriteName(info.iconName);
    setCurrentState(info.rarity);
}

// --- drop rates ---

RelicDropRateUI::GachaDropRateUI_ItemElement::GachaDropRateUI_ItemElement(const RelicInfo& info, float chance) {
    setCurrentState(info.rarity);
    icon.setSpriteName(info.iconName);
    setProperty(dropRateLabel, formatNumber(chance, "0.####%"));
    setProperty(displayNameLabel, info.texts->displayName.toStringOrEmpty());
}

RelicDropRateUI::RelicDropRateUI() {
    // `rarity` is read at the click, so one handler serves each level: at 3 it shows 2. The
    // handler does not test the range; `setDropInfo` keeps it by disabling an arrow whose
    // neighbour is no summon rarity.
    previousLevelButton.setLeftClick([this] { setDropInfo(rarity - 1); });
    nextLevelButton.setLeftClick([this] { setDropInfo(rarity + 1); });
}

void RelicDropRateUI::inquire(int shown) {
    // Tested before anything is touched, so a refused call leaves `rarity` and the list as they
    // were.
    if (!RelicController::instance().isSummonRarity(shown))
        return;
    setDropInfo(shown);
    showPanel();
    scrollRect.scrollToTop();
}

void RelicDropRateUI::hidePanel() {
    AnimatedPopupPanelElement::hidePanel();
    list.release();
}

void RelicDropRateUI::setDropInfo(int shown) {
    rarity = shown;
    const std::vector<RelicController::DropRate> rates = RelicController::instance().getDropRates(shown);
    emptyLabel.setEnabled(rates.empty());
    if (rates.empty()) {
        list.release();
    } else {
        std::vector<std::shared_ptr<GachaDropRateUI_ItemElement>> items;
        items.reserve(rates.size());
        for (const RelicController::DropRate& rate : rates)
            items.push_back(std::make_shared<GachaDropRateUI_ItemElement>(*rate.info, rate.chance));
        list.setSequence(std::move(items));
    }
    // Without a row the rarity itself stands in for the level: rarity 4 then reads "4".
    const RelicRarityInfo* row = RelicRarityInfo::manager().tryGetValue(shown);
    setProperty(summonLevelLabel, std::to_string(row ? row->summonLevel : shown));
    nextLevelButton.setInteractable(RelicController::instance().isSummonRarity(shown + 1));
    previousLevelButton.setInteractable(RelicController::instance().isSummonRarity(shown - 1));
}

// --- summon level ---

void RelicSummonLevelUpUI::inquire(int rarity) {
    state.setCurrentState(rarity);
    if (const RelicRarityInfo* row = RelicRarityInfo::manager().tryGetValue(rarity))
        setProperty("summonLevel", std::to_string(row->summonLevel));
    showPanel();
}

// --- results of level up all ---

RelicUpgradeResultUI::ResultElement::ResultElement(const RelicLevelUpResult& result)
    : languageReg(std::make_unique<Registration>()) {
    // A relic missing from the tables still gets its line, with its id for a name and the icon
    // left unset.
    const RelicInfo* info = RelicInfo::manager().tryGetValue(result.relicId);
    if (info) {
        relicIcon.setIcon(*info);
        *languageReg =
            localizeWith([this, info] { setProperty(nameLabel, info->texts->displayName.toStringOrEmpty()); });
    } else {
        setProperty(nameLabel, result.relicId);
    }
    setProperty(oldLvLabel, std::to_string(result.oldLevelRecord.level()));
    setProperty(newLvLabel, std::to_string(result.newLevelRecord.level()));
    setProperty(successCountLabel, std::to_string(result.successCount));
    setProperty(totalLabel, std::to_string(result.total));
}

// Defined here, where `Registration` is complete: the header only declares it, and a `unique_ptr`
// cannot delete an incomplete type.
RelicUpgradeResultUI::ResultElement::~ResultElement() = default;

RelicUpgradeResultUI::RelicUpgradeResultUI() : resultSeq(MutableSeq<RelicLevelUpResult>::create()) {
    // Mapped once for the popup's life; `inquire` later replaces the source's content, and the
    // list follows with new elements.
    list.setSequence(
        resultSeq->map([](const RelicLevelUpResult& result) { return std::make_shared<ResultElement>(result); }));
}

Future<bool> RelicUpgradeResultUI::inquire(std::vector<RelicLevelUpResult> results) {
    resultSeq->replaceWith(std::move(results));
    Future<bool> answer = enquire();
    scrollRect.scrollToTop();
    return answer;
}

ZU_SINGLETON_ACCESSORS(RelicDropRateUI)
ZU_SINGLETON_ACCESSORS(RelicSummonLevelUpUI)
ZU_SINGLETON_ACCESSORS(RelicUpgradeResultUI)

} // namespace Kelvo::Marchfall::UI
