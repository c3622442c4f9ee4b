/*
 * Builds the codex grid, the detail popup with its claimable rewards, and the popup that sums the
 * codex effects. CodexUI makes its cards once, in its constructor, and a click on a card hands its
 * entry to CodexDetailUI. That popup fills the hero list, picks the first hero and then builds the
 * reward rows for the hero and track. The shown codexId, characterId and track are shared by its
 * methods, and the track must be set before setRewards, which filters by it. Reward rows follow
 * claims and objectives through subscriptions of their own.
 */
#include "game/screens/codex/codex_ui.h"

#include "core/error_ptr.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/views/views.h"
#include "framework/conditions/condition.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/panels/loading_ui.h"
#include "framework/player_data/feature_controller.h"
#include "game/features/codex/codex_controller.h"
#include "game/features/display/system_message.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/character_info.h"
#include "game/info/character_texts.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/item_popups.h"
#include "game/screens/widgets/selection_bar.h"
#include "game/screens/widgets/widget_links.h"
#include "game/stats/global_modifier.h"
#include "ui/core/property_value_enum.h"

#include <boost/describe/enum_to_string.hpp>
#include <map>

namespace Kelvo::Marchfall::UI {

using Dungeon::GlobalModifier;

namespace {

std::string trackName(CodexTrack track) {
    // The enumerator's name is data here: setRewards compares it with the type of each reward, and
    // it becomes part of the notification path. Renaming an enumerator therefore changes which
    // rows match. A value without a described name gives an empty string.
    return boost::describe::enum_to_string(track, "");
}

/// The entries that get a card: an id, a view and at least one hero.
bool hasCard(const CodexInfo& info) {
    return !isBlank(info.codexId) && !isBlank(info.templatePath) && !info.characterIds.empty();
}

/// Tables name views by their place among the templates of the game's records.
std::string cardView(const CodexInfo& info) {
    return "Template/" + info.templatePath;
}

} // namespace

// ---- A card ----

CodexCardElement::CharacterElement::CharacterElement(const CharacterInfo& info) : characterId(info.characterId) {
    refresh();
    setSpriteName(info.portraitPath);
}

void CodexCardElement::CharacterElement::refresh() {
    // The old subscription is dropped first, so a repeated refresh leaves at most one, and an
    // owned hero has none.
    reg = {};
    const auto heroes = CharacterGalleryController::instance().characterMap();
    const bool owned = heroes->containsKey(characterId);
    state.setCurrentState(activeIf(owned));
    if (!owned) {
        // The map reports any added hero, hence the comparison of ids. The callback can only
        // switch the portrait to active; going back to inactive takes another refresh.
        reg = heroes->registerAddedOnly([this](const std::string& id, const auto&) {
            if (id == characterId)
                state.setCurrentState(ActiveInactiveState::active);
        });
    }
}

CodexCardElement::CodexCardElement() {
    setLeftClick(
        [] { SystemMessage::trigger(SystemMessage::Type::Toast, LocalizationKey("General_ComingSoon").localized()); });
}

CodexCardElement::CodexCardElement(const std::vector<const CodexInfo*>& infos, int index) : CodexCardElement() {
    setCodex(infos, index);
    setDetailMode(false);
}

CodexCardElement::CodexCardElement(const CodexInfo& info) : CodexCardElement() {
    setCodex(info);
    setDetailMode(false);
}

void CodexCardElement::setCodex(const CodexInfo& info) {
    std::vector<std::shared_ptr<CharacterElement>> portraits;
    for (const std::string& id : info.characterIds) {
        // An id without a hero in the table is skipped, so there may be fewer portraits than ids.
        if (const CharacterInfo* hero = CharacterInfo::manager().tryGetValue(id))
            portraits.push_back(std::make_shared<CharacterElement>(*hero));
    }
    characters.setSequence(std::move(portraits));
    // The click holds a reference to info, not a copy, so the entry must outlive the card.
    setLeftClick([&info] { CodexDetailUI::instance().inquire(info); });
    languageReg = localizeProperty(*this, nameLabel, info.displayName);
    notification.setNotificationPath(NotificationPath::getCodexPath(info.codexId));
}

void CodexCardElement::setCodex(const std::vector<const CodexInfo*>& infos, int index) {
    setCodex(*infos.at(index));
    // This must follow the call above, which sets a click that opens the entry alone. The list and
    // index let the popup page to the neighbours. An index out of range has already thrown in
    // at().
    setLeftClick([infos, index] { CodexDetailUI::instance().inquire(infos, index); });
}

void CodexCardElement::setDetailMode(bool enabled) {
    mask.setEnabled(!enabled);
    detailTitle.setEnabled(enabled);
    setInteractable(!enabled);
    // The notification is only switched off here; setDetailMode(false) leaves it as it is.
    if (enabled)
        notification.setEnabled(false);
}

// ---- The grid ----

CodexUI::CodexUI() {
    for (const CodexInfo& info : CodexInfo::manager().values())
        infos.push_back(&info);
    std::map<int, std::pair<std::string, std::shared_ptr<CodexCardElement>>> byOrder;
    // The index counts places in infos, including entries that get no card, because the card looks
    // up its entry in that same list.
    for (int index = 0; index < static_cast<int>(infos.size()); ++index) {
        const CodexInfo& info = *infos[index];
        if (!hasCard(info))
            continue;
        // The map sorts the cards by display order, and the first entry to take an order keeps it.
        // Orders 3, 1, 3 give the cards 1 and 3, and the last entry is logged and left out.
        const auto [at, isNew] =
            byOrder.try_emplace(info.displayOrder, cardView(info), std::make_shared<CodexCardElement>(infos, index));
        if (!isNew)
            LogUtil::logError("Codex display order " + std::to_string(info.displayOrder) +
                              " is used twice; the card of " + info.codexId + " is left out");
    }
    for (auto& [order, card] : byOrder)
        shown.push_back(std::move(card));
    // The cards are also kept in shown, as the restart handlers below walk through it.
    cardList.setSequence(shown);
    allEffectsButton.setLeftClick([] { CodexAllEffectsUI::instance().inquire(); });

    // A soft restart goes back to the save, which may lack a hero gained since, and loads the heroes again one by one.
    // The portraits stop waiting for heroes before the heroes go, and read them again, all at once, once the game has
    // landed.
    const auto forEachPortrait = [this](void (CodexCardElement::CharacterElement::*step)()) {
        for (const auto& [view, card] : shown)
            for (const auto& portrait : card->portraits())
                ((*portrait).*step)();
    };
    restartRegs += FeatureController::onBeforeEmptying([this, forEachPortrait] {
        isReleased = true;
        forEachPortrait(&CodexCardElement::CharacterElement::release);
    });
    restartRegs += GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe(
        [this, forEachPortrait](GameStateID, GameStateID to) {
            // Only a landing that follows a release reads the heroes again. The exchange clears
            // the flag, so later landings do nothing until the next release.
            if (to == GameStateID::Landing && std::exchange(isReleased, false))
                forEachPortrait(&CodexCardElement::CharacterElement::refresh);
        });
}

void CodexUI::onPanelShown(const StateParamPtr& param, int prevState) {
    UIPanelElement::onPanelShown(param, prevState);
    scrollRect.scrollToTop();
}

// ---- A reward ----

CodexDetailUI::CodexRewardElement::CodexRewardElement(std::string codexId, std::string characterId,
                                                      const CodexRewardInfo& info)
    : codexId(std::move(codexId)), characterId(std::move(characterId)), info(info) {
    setProperty(titleLabel, info.title);
    languageReg = localizeWith([this] { setDescription(); });
    // A reward that cannot be decoded leaves the item list unfilled, and the rest of the row is
    // still built.
    if (const GameItemPtr item = GameItemFactory::decode(info.reward))
        reward.setSequence({{item->itemType(), GameElementExtension::createGameElement(item)}});
    objective = ConditionFactory::makeObjective(info.objective);
    // The parameters codexId and characterId were moved from in the initializer list, so the
    // fields have to be read through this->. Without it the key would be built from strings of
    // unspecified content.
    reg = CodexController::registerOnCodexClaimed(
        CodexController::getCodexRecordKey(this->codexId, this->characterId, info), [this](bool) { setState(); });
    if (objective)
        conditionReg = objective->onCompletionChanged().subscribe([this] { setState(); });
    // The first state is set by hand after the objective is made, since setState reads it. Later
    // calls come from the two subscriptions, and each reads the claim record anew instead of using
    // the reported value.
    setState();
    notification.setNotificationPath(NotificationPath::getCodexCharacterTypeOrderPath(
        this->codexId, this->characterId, info.type, std::to_string(info.order)));
}

void CodexDetailUI::CodexRewardElement::setDescription() {
    const std::optional<GlobalModifier::Action> action = GlobalModifier::tryGetAction(info.modifier);
    if (!action)
        LogUtil::logError("Failed to get action value, action: " + info.modifier);
    // An unknown modifier is logged and shown with the value 0, so the row still gets a
    // description.
    const float value = action ? action->skillValue : 0;
    const std::string pattern = info.description.toStringOrEmpty();
    try {
        setProperty(descriptionLabel, formatText(pattern, value));
    } catch (...) {
        // A pattern that cannot be formatted is shown raw, and the exception does not leave the
        // method.
        LogUtil::logException(currentError());
        setProperty(descriptionLabel, pattern);
    }
}

void CodexDetailUI::CodexRewardElement::setState() {
    // Claimed has to be tested first: the objective of a claimed reward can still be complete, and
    // the row would otherwise turn claimable again.
    if (CodexController::isCodexRewardClaimed(CodexController::getCodexRecordKey(codexId, characterId, info))) {
        state.setCurrentState(State::claimed);
        return;
    }
    if (objective && objective->isCompleted())
        return setCanClaim();
    // A reward with no objective also ends up here, and stays locked until it is recorded as
    // claimed. The lock leads to the hero's screen.
    state.setCurrentState(State::locked);
    lockButton.setLeftClick([id = characterId] { WidgetLinks::active().showCharacter(id); });
    lockButton.setInteractable(true);
    canClaim.setInteractable(false);
}

void CodexDetailUI::CodexRewardElement::setCanClaim() {
    state.setCurrentState(State::canClaim);
    canClaim.setLeftClick([this] { claimReward(); });
    canClaim.setInteractable(true);
    lockButton.setInteractable(false);
}

void CodexDetailUI::CodexRewardElement::claimReward() {
    const Validation<RewardData> claimed = CodexController::instance().claimCodexReward(codexId, characterId, info);
    // A refused claim is logged and shows no notice. The row's state is not touched here either
    // way; it follows the claim through the subscription made in the constructor.
    if (claimed.hasException())
        return LogUtil::logException(claimed.exception());
    // The claim has already succeeded at this point, so a failure of the notice is deliberately
    // ignored.
    RewardNoticeUI::instance().inquire(claimed.value()).onFailure([] {});
}

// ---- The popup ----

CodexDetailUI::CodexDetailUI() : menuBar(add<SelectionBarElement<State>>("menuBar")) {
    menuBar.registerTab(State::Level, LocalizationKey("Glossary_Level"));
    menuBar.registerTab(State::Advance, LocalizationKey("Glossary_Advance"));
}

void CodexDetailUI::inquire(const std::vector<const CodexInfo*>& infos, int index) {
    const int count = static_cast<int>(infos.size());
    // An index outside the list, or an empty list, leaves the popup as it was.
    if (index < 0 || index >= count)
        return;
    const bool canPage = count >= 2;
    nextButton.setEnabled(canPage);
    previousButton.setEnabled(canPage);
    if (canPage) {
        // Paging wraps at both ends. With three entries, next from 2 gives (2 + 1) % 3 = 0, and
        // previous from 0 gives (0 + 3 - 1) % 3 = 2. Adding count first keeps the value from going
        // negative, which % would not wrap in C++. Each press runs inquire again, which sets both
        // clicks for the new index.
        nextButton.setLeftClick([infos, index, count] { instance().inquire(infos, (index + 1) % count); });
        previousButton.setLeftClick([infos, index, count] { instance().inquire(infos, (index + count - 1) % count); });
    }
    inquire(*infos[index]);
}

void CodexDetailUI::inquire(const CodexInfo& info) {
    codexId = info.codexId;
    // The track goes back to Level before setCharacters, which builds the first hero's rows from
    // it.
    selectTrack(State::Level);
    auto card = std::make_shared<CodexCardElement>(info);
    card->setDetailMode(true);
    codexCard.setSequence({{cardView(info), card}});
    setCharacters(info);
    claimAllButton.setLeftClick([id = info.codexId] { claimAll(id); });
    const auto claimable =
        CodexController::instance().getCodexRecordMap(info.codexId)->values()->any([](const CodexRecord& record) {
            return record.isCompletedButNotClaimed();
        });
    claimAllButton.setInteractable(claimable->contentOr(false));
    const auto* anyClaimable = claimable.get(); // the token keeps it alive
    // The button was set from the current content above and follows changes from here on.
    // Assigning reg also replaces the watch on the codex shown before.
    reg = claimable->onAnyChange(
        [this, anyClaimable] { claimAllButton.setInteractable(anyClaimable->contentOr(false)); });
    notification.setNotificationPath(NotificationPath::getCodexPath(info.codexId));
    // The panel is shown last, when its content is complete.
    showPanel();
}

void CodexDetailUI::selectTrack(State track) {
    menuBar.select(track);
    state.setCurrentState(track);
}

void CodexDetailUI::setCharacters(const CodexInfo& info) {
    std::vector<std::shared_ptr<CharacterItemElement>> heroes;
    for (const std::string& id : info.characterIds) {
        const CharacterInfo* hero = CharacterInfo::manager().tryGetValue(id);
        if (!hero)
            continue;
        auto element = std::make_shared<CharacterItemElement>();
        element->setCharacter(*hero);
        element->add<NotificationElement>("notification", NotificationPath::getCodexCharacterPath(info.codexId, id));
        element->setLeftClick([this, id] { selectCharacter(id); });
        heroes.push_back(std::move(element));
    }
    // The selection is cleared before the list is replaced, so that it does not keep pointing at
    // an element that has left the list.
    selectionToggler.clear();
    characterList.setSequence(heroes);
    characterScrollRect.scrollToLeft();
    // This happens if none of the entry's ids is a known hero. The return is needed, as front()
    // below must not be called on an empty vector.
    if (heroes.empty()) {
        characterId.clear();
        setProperty(characterNameLabel, "");
        rewardList.setSequence(std::vector<std::shared_ptr<CodexRewardElement>>());
        empty.setEnabled(true);
        return;
    }
    selectionToggler.select(heroes.front());
    characterId = heroes.front()->characterId();
    languageReg =
        localizeProperty(*this, characterNameLabel, CharacterInfo::manager().at(characterId).texts->displayName);
    setMenuBar(info.codexId, characterId);
    setRewards(info.codexId, characterId);
}

void CodexDetailUI::selectCharacter(const std::string& id) {
    std::shared_ptr<CharacterItemElement> clicked;
    for (const auto& hero : characterList.items()) {
        if (hero->characterId() == id)
            clicked = hero;
    }
    // If the hero is not in the list or the toggler refuses the selection, the popup keeps its
    // current hero, track and rows.
    if (!clicked || !selectionToggler.select(clicked))
        return LogUtil::log("Cannot select character " + id);
    characterId = id;
    languageReg = localizeProperty(*this, characterNameLabel, CharacterInfo::manager().at(id).texts->displayName);
    // The track is reset before setRewards reads it, so a newly chosen hero starts with the Level
    // rows.
    selectTrack(State::Level);
    setRewards(codexId, id);
    setMenuBar(codexId, id);
}

void CodexDetailUI::setMenuBar(const std::string& shownCodexId, const std::string& shownCharacterId) {
    // The tabs hold copies of both ids, so this must run again whenever the hero changes, or a tab
    // would show the previous hero's rewards. Within the click, the state is set first because
    // setRewards filters by it.
    menuBar.setOnTabClick([this, shownCodexId, shownCharacterId](const State& track) {
        state.setCurrentState(track);
        setRewards(shownCodexId, shownCharacterId);
    });
    for (const State track : {State::Level, State::Advance}) {
        if (const auto tab = menuBar.elementMap()->valueOr(track))
            tab->setNotificationPath(
                NotificationPath::getCodexCharacterTypePath(shownCodexId, shownCharacterId, trackName(track)));
    }
}

void CodexDetailUI::setRewards(const std::string& shownCodexId, const std::string& shownCharacterId) {
    // The old rows go first, so that the early return below cannot leave another hero's rewards on
    // screen.
    rewardList.setSequence(std::vector<std::shared_ptr<CodexRewardElement>>());
    rewardScrollRect.scrollToTop();
    const CodexCharacterInfo* hero = CodexCharacterInfo::manager().tryGetValue(shownCodexId, shownCharacterId);
    // The empty sign stands for a hero without a record in this codex. A hero whose record has no
    // rows for the current track gets a blank list without the sign.
    empty.setEnabled(hero == nullptr);
    if (!hero)
        return;
    const std::string track = trackName(state.currentState());
    std::vector<std::shared_ptr<CodexRewardElement>> rows;
    for (const CodexRewardInfo& row : hero->rewards) {
        // On the Level tab, track is "Level", so a row of type "Advance" is passed over.
        if (row.type == track)
            rows.push_back(std::make_shared<CodexRewardElement>(shownCodexId, shownCharacterId, row));
    }
    rewardList.setSequence(std::move(rows));
}

void CodexDetailUI::claimAll(const std::string& claimedCodexId) {
    // Failures go through the error handler, and the notice appears only on success. The claim
    // needs nothing but the id, and the rows and the claim button are left to their own
    // subscriptions.
    showMiniLoadingWhileWaiting(
        ErrorHandler::handleFailure(CodexController::instance().claimAllCodexSetRewards(claimedCodexId)))
        .onSuccess([](const RewardData& rewards) { RewardDispatcher::showNotice(rewards); });
}

void CodexDetailUI::onPanelShown(const StateParamPtr& param, int prevState) {
    PopupPanelElement::onPanelShown(param, prevState);
    // The flag allows one registration until hidePanel takes it back, however often the panel is
    // shown. The order of the tests matters: without a home menu the flag stays false, so a later
    // show can still register.
    if (HomeMenuUI::hasInstance() && !std::exchange(isBackRegistered, true))
        HomeMenuUI::instance().registerBackButton(*this);
}

void CodexDetailUI::hidePanel() {
    PopupPanelElement::hidePanel();
    if (HomeMenuUI::hasInstance() && std::exchange(isBackRegistered, false))
        HomeMenuUI::instance().unregisterBackButton(*this);
    // Emptying the lists and reg drops what was built for the shown entry, and inquire builds it
    // all again. The codexId and characterId fields keep their last values.
    selectionToggler.clear();
    characterList.setSequence(std::vector<std::shared_ptr<CharacterItemElement>>());
    rewardList.setSequence(std::vector<std::shared_ptr<CodexRewardElement>>());
    reg = {};
}

// ---- All effects ----

namespace {

using Stat = GlobalModifier::Stat;

// Chooses which of a stat's two sums is shown: sumOfBaseAddValue for AddValue,
// sumOfBaseMultiPercent for MultiplyPercent.
enum class Sum : std::uint8_t { AddValue, MultiplyPercent };

struct StatRow {
    const char* key;
    std::optional<Stat> stat; ///< None for a stat that no codex bonus raises.
    Sum sum;
};

// The key serves both as the name of the row's child element and as the lookup key in shownSum, so
// it has to be unique in this table.
const StatRow statRows[] = {
    {"health", Stat::MaxHealth, Sum::MultiplyPercent},
    {"attack", Stat::AttackDamage, Sum::MultiplyPercent},
    {"defense", Stat::Defense, Sum::MultiplyPercent},
    {"criticalHitRate", Stat::CriticalChance, Sum::AddValue},
    {"accuracy", Stat::Accuracy, Sum::MultiplyPercent},
    {"criticalHitDamage", Stat::CriticalDamageMultiplier, Sum::AddValue},
    {"evasion", Stat::Evasion, Sum::MultiplyPercent},
    {"attackSpeed", Stat::AttackSpeed, Sum::MultiplyPercent},
    {"healthRegenMultiplier", std::nullopt, Sum::MultiplyPercent},
    {"movementSpeed", Stat::MovementSpeed, Sum::MultiplyPercent},
    {"criticalResistance", Stat::CriticalResist, Sum::AddValue},
    {"weaknessAttackRate", Stat::VulnerableHitChance, Sum::AddValue},
    {"reductionRate", Stat::DamageReductionChance, Sum::AddValue},
};

} // namespace

CodexAllEffectsUI::CodexAllEffectsUI() {
    // The address of the added element is kept, so the element must stay in place for as long as
    // rows uses it.
    for (const StatRow& row : statRows)
        rows.emplace_back(row.key, &add<CodexStatElement>(row.key));
}

float CodexAllEffectsUI::shownSum(const CodexHelper::UnitStatPercentChange& sums, std::string_view key) {
    for (const StatRow& row : statRows) {
        if (row.key != key)
            continue;
        // A row without a stat takes the same path as a stat that has no sum, and both show 0. So
        // "healthRegenMultiplier" gives 0, while "attack" gives the percent sum of AttackDamage if
        // there is one.
        const auto found = row.stat ? sums.find(*row.stat) : sums.end();
        if (found == sums.end())
            return 0;
        return row.sum == Sum::AddValue ? found->second.sumOfBaseAddValue : found->second.sumOfBaseMultiPercent;
    }
    return 0;
}

void CodexAllEffectsUI::inquire() {
    // The sums are taken once per opening; the shown values do not follow changes while the popup
    // is open.
    const CodexHelper::UnitStatPercentChange sums = CodexHelper::getCodexStatPercentageIncreaseComponent();
    for (const auto& [key, element] : rows)
        element->show(shownSum(sums, key));
    showPanel();
}

// ---- The state ----

void CodexState::onExit(GameStateID nextState) {
    // The detail popup is closed along with the screen it belongs to. Testing hasInstance first
    // means that instance() is not called for a popup that does not exist.
    if (CodexDetailUI::hasInstance() && CodexDetailUI::instance().enabled())
        CodexDetailUI::instance().hidePanel();
    ScreenState::onExit(nextState);
}

ZU_SINGLETON_ACCESSORS(CodexUI)

ZU_SINGLETON_ACCESSORS(CodexDetailUI)

ZU_SINGLETON_ACCESSORS(CodexAllEffectsUI)

} // namespace Kelvo::Marchfall::UI
