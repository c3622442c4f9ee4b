#include "game/screens/gacha/gacha_result_ui.h"

#include "core/log.h"
#include "core/observable/map.h"
#include "core/observable/mutable_seq.h"
#include "core/singleton.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/stackable_item.h"
#include "framework/gacha/gacha_controller.h"
#include "framework/player_data/player_save_service.h"
#include "framework/tables/records/gacha_info.h"
#include "framework/tables/records/gacha_texts.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/features/gacha/gacha_util.h"
#include "game/info/character_info.h"
#include "game/models/animated_model_studio.h"
#include "game/screens/gacha/gacha_ui.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/widgets/cost_buttons.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/result_popups.h"
#include "game/screens/widgets/widget_links.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"
#include "ui/panels/async_popup_impl.h"

#include <algorithm>
#include <climits>

namespace Kelvo::Marchfall::UI {

namespace {

struct ResultShared : Singleton<ResultShared> {
    std::optional<int> forceDisplayRarity;
};

const CharacterInfo* heroOf(const GameItem& item) {
    const std::string type = item.itemType();
    if (type != ItemTypes::Character && type != ItemTypes::CharacterShard)
        return nullptr;
    return CharacterInfo::manager().tryGetValue(item.templateId());
}

int rarityOf(const GameItemPtr& item) {
    const auto* shown = item ? item->as<IDisplayableItem>() : nullptr;
    return shown ? shown->rarity() : 0;
}

StackableList costsOf(const GachaRollInfo& roll) {
    StackableList costs;
    for (const std::string* cost : {&roll.primaryCost, &roll.secondaryCost, &roll.tertiaryCost}) {
        if (cost->find_first_not_of(" \t") == std::string::npos)
            continue;
        if (auto stack = std::dynamic_pointer_cast<const StackableItem>(GameItemFactory::decode(*cost)))
            costs.push_back(std::move(stack));
    }
    return costs;
}

const GachaPage* availablePage(const std::string& pageId) {
    const std::optional<GachaPagePtr> page = GachaController::instance().gachaPages()->tryGetValue(pageId);
    return page && *page && (*page)->isAvailable ? page->get() : nullptr;
}

/// Readies, off the frame, the models of the heroes whose cards the reveal may present, in the order of the cards:
/// those new to the collection and those of a rarity that is always presented.
void prepareModels(const GameItemList& cards, const std::set<std::string>& newIds) {
    std::set<std::string> asked;
    for (const GameItemPtr& item : cards) {
        const CharacterInfo* hero = CharacterInfo::manager().tryGetValue(item->templateId());
        const bool isPresented =
            newIds.contains(item->templateId()) || rarityOf(item) >= GachaResultUI::newCharacterForceDisplayRarity();
        if (hero && isPresented && asked.insert(hero->modelPath).second)
            AnimatedModelRenderProperty::prepareModel(hero->modelPath);
    }
}

/// Presents the heroes one after another, each once the previous has answered.
Future<> presentInTurn(std::vector<std::string> heroes) {
    Future<> chain = futures::success();
    for (std::string& hero : heroes) {
        chain = chain.flatmap([hero = std::move(hero)] {
            return GachaResultUI::presentCharacter(hero, true)
                .recoverWith([](const ErrorPtr&) { return futures::success(true); })
                .asAny();
        });
    }
    return chain;
}

} // namespace

Future<bool> GachaResultUI::presentCharacter(const std::string& characterId, bool isNew) {
    if (!CharacterInfo::manager().tryGetValue(characterId))
        return futures::sTrue();
    return WidgetLinks::active().presentSummonedCharacter(characterId, isNew);
}

int GachaResultUI::newCharacterForceDisplayRarity() {
    std::optional<int>& rarity = ResultShared::instance().forceDisplayRarity;
    if (!rarity) {
        const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue("newCharacterForceDisplayRarity");
        rarity = setting ? static_cast<int>(setting->parseToFloat()) : INT_MAX;
    }
    return *rarity;
}

// --- card ---

GachaResultUI::GahcaItemElement::GahcaItemElement(const GameItemPtr& item, std::set<std::string>& newIds)
    : itemId(item->templateId()), _animationElement(add<AnimationElement>("")) {
    if (const auto* shown = item->as<IDisplayableItem>())
        setItem(*shown);
    isNewItem = newIds.erase(itemId) > 0;
    const bool isLegendary = rarityOf(item) >= newCharacterForceDisplayRarity();
    cover.setEnabled(true);
    newTag.setEnabled(false);
    glow.setEnabled(false);
    if (const CharacterInfo* hero = heroOf(*item)) {
        characterType.setCurrentState(hero->type);
        characterType.setEnabled(true);
        setLeftClick([id = itemId] { WidgetLinks::active().showCharacter(id); });
    } else if (item->as<IDisplayableItem>()) { // a pet, or anything else that can say what it is
        characterType.setEnabled(false);
        setLeftClick([item] { WidgetLinks::active().showItem(item); });
    } else {
        characterType.setEnabled(false);
        setLeftClick({});
    }
    if (!isNewItem && !isLegendary) {
        // Every card sounds as it turns; only flagged ones do more.
        setCallback<std::string>(BinderProperty::listItemAnimationStartCallback, [this](const std::string& key) {
            if (key == ANIM_OPEN)
                turnSound.play();
        });
        return;
    }

    const auto mark = [this] {
        glow.setEnabled(true);
        newTag.setEnabled(isNewItem);
    };
    setCallback<std::string>(BinderProperty::listItemAnimationStartCallback, [this, mark](const std::string& key) {
        if (key == ANIM_OPEN) {
            isOpening = true;
            turnSound.play();
            GachaResultUI::instance().rewardList.setPause(true);
            mark();
        } else if (key == ANIM_SKIP) {
            mark();
        }
    });
    setCallback<std::string>(BinderProperty::listItemAnimationEndCallback, [this](const std::string& key) {
        // A clip of the pass before may end once this pass has begun: only the card's own turn counts.
        if (key != ANIM_OPEN || !std::exchange(isOpening, false))
            return;
        // A result on its way out, such as one that a soft restart takes down, brings up no hero: its cards still
        // turn while it fades.
        if (GachaResultUI::instance().isHidden())
            return;
        presentCharacter(itemId, isNewItem).onComplete([](const Validation<bool>&) {
            GachaResultUI::instance().rewardList.setPause(false);
        });
    });
}

// --- popup ---

GachaResultUI::GachaResultUI()
    : gachaButtons(stateControl.add<UISequence<PriorityCostButtonElement>>("gachaButtons")),
      rewardSeq(MutableSeq<GameItemPtr>::create()) {
    rewardList.setAniFinishCallback([this](const std::string& name) { onRewardAnimationFinished(name); });
    autoGachaToggle.setOnToggle([](bool) {});
    stateControl.setCurrentState(State::finish);
    stateCloseButton.setLeftClick([this] { hidePanel(); });
}

Future<bool> GachaResultUI::inquire(Param param) {
    return enquire(std::move(param));
}

void GachaResultUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    if (HomeMenuUI::hasInstance()) {
        // The frame's back button closes the result, not the screen under it; the frame keeps only the currencies.
        HomeMenuUI& menu = HomeMenuUI::instance();
        if (!std::exchange(isBackRegistered, true))
            menu.registerBackButton(*this);
        menu.setOverlayOptions(OverlayOption(OverlayOption::TopBarPosition::Top,
                                             OverlayOption::Message | OverlayOption::SoftCurrency |
                                                 OverlayOption::HardCurrency | OverlayOption::CustomCurrencyList));
    }
    // The summoning screen goes once the result has come in over it (`onAnimFinish`): taken away at once, it would
    // leave the battle behind it to flash through the dim that is still fading in.
    setAutoToggle(false);
    AnimatedAsyncPopupPanelElement::onPanelShown(stateParam, prevState);
}

void GachaResultUI::onAnimFinish(const std::string& animationName) {
    if (animationName == ANIM_SHOW_PANEL && !isHidden())
        GachaUI::instance().setCanvasEnabled(false);
    AnimatedAsyncPopupPanelElement::onAnimFinish(animationName);
}

void GachaResultUI::_hidePanel() {
    if (HomeMenuUI::hasInstance()) {
        HomeMenuUI& menu = HomeMenuUI::instance();
        if (std::exchange(isBackRegistered, false))
            menu.unregisterBackButton(*this);
        menu.setOverlayOptions(OverlayOption::FullScreenMenuCurrency);
    }
    GachaUI::instance().setCanvasEnabled(true);
    // A repeat that is already scheduled must not roll, unseen, once the result has gone, nor a roll's cards show.
    setAutoToggle(false);
    repeatTask = {};
    levelsTold.reset();
    shownRoll.reset();
    presenting.reset(); // nor the heroes of a skipped reveal that are still to come
    modelsAhead = {};
    AnimatedAsyncPopupPanelElement::_hidePanel();
}

void GachaResultUI::setAutoToggle(bool isOn) {
    autoGachaToggle.setCurrentValue(isOn);
}

void GachaResultUI::setData(const Param& param) {
    if (param.rewardData.rewards().empty())
        return;
    isSkipAnimation_ = param.isSkipAnimation;
    rewardList.setShowAnimationKey(isSkipAnimation_ ? ANIM_SKIP : ANIM_SHOW);
    showGachaResult(param.rewardData, param.newIds);
    setGachaButtons(param.pageId);
}

void GachaResultUI::showGachaResult(const RewardData& rewardData, std::set<std::string> newIds) {
    GameItemList cards;
    for (const GameItemPtr& item : rewardData.rewards()) {
        if (GameElementExtension::isDisplayableFilter(item))
            cards.push_back(item);
    }
    if (cards.empty()) {
        // Nothing to reveal means no completion either, so the state is settled here; a repeat stops.
        gachaFinish();
        return;
    }
    // A frame on, clear of the frame that opens the result.
    modelsAhead = cancelWhenDropped(NextFrame::execute([cards, newIds] { prepareModels(cards, newIds); }));
    if (!isSkipAnimation_)
        return revealCards(cards, std::move(newIds));

    std::vector<std::string> heroes;
    for (const GameItemPtr& item : cards) {
        const CharacterInfo* hero = item->itemType() == ItemTypes::Character ? heroOf(*item) : nullptr;
        if (hero && newIds.contains(item->templateId()) && hero->rarity >= newCharacterForceDisplayRarity() &&
            std::find(heroes.begin(), heroes.end(), item->templateId()) == heroes.end())
            heroes.push_back(item->templateId());
    }
    std::stable_sort(cards.begin(), cards.end(),
                     [](const GameItemPtr& a, const GameItemPtr& b) { return rarityOf(a) > rarityOf(b); });
    if (heroes.empty())
        return revealCards(cards, std::move(newIds));
    presenting.reset();
    presentInTurn(std::move(heroes)).onComplete(presenting.guard([this, cards, newIds](const Validation<>&) {
        revealCards(cards, newIds);
    }));
}

void GachaResultUI::revealCards(const GameItemList& cards, std::set<std::string> newIds) {
    rewardSeq->clear();
    rewardSeq->addRange(cards);
    std::vector<std::shared_ptr<GahcaItemElement>> elements;
    for (const GameItemPtr& item : cards)
        elements.push_back(std::make_shared<GahcaItemElement>(item, newIds));
    isRevealing = true;
    rewardList.setPause(false); // a hero that the last result was to bring up when it went holds no card back
    rewardList.setSequence(std::move(elements));
    scrollRect.scrollToTop();
    onGachaStart();
}

void GachaResultUI::onGachaStart() {
    const bool isAuto = isAutoOn();
    stateControl.setCurrentState(isAuto ? State::autoGacha : State::manual);
    if (isAuto)
        stateCloseButton.setLeftClick([this] { stopAutoGacha(); });
}

void GachaResultUI::onRewardAnimationFinished(const std::string& animationName) {
    if (!isRevealing)
        return; // a pass over the cards of a result already complete
    if (animationName == ANIM_SHOW) {
        if (isSkipAnimation_)
            rewardList.setAnimation(ANIM_SKIP);
        else
            openAllCard();
    } else if (animationName == ANIM_OPEN) {
        rewardList.setAnimation(ANIM_OPENED);
    } else if (animationName == ANIM_OPENED || animationName == ANIM_SKIP) {
        onGachaCompleted();
    }
}

void GachaResultUI::onGachaCompleted() {
    isRevealing = false;
    const Future<> risesTold = UnlockGachaLevelUI::instance().inquire();
    if (!autoGachaAction || !isAutoOn()) {
        gachaFinish();
        return;
    }
    const std::function<void()> action = autoGachaAction;
    // A level that the roll reached is told before the repeat rolls on: behind the notice the rolls would go unseen,
    // and a hero that one of them presents would come up in front of it and take it out of sight.
    if (!risesTold.isCompleted()) {
        levelsTold.reset();
        risesTold.onComplete(levelsTold.guard([action](const Validation<>&) { action(); }));
        return;
    }
    if (!isSkipAnimation_)
        return action();
    repeatTask = cancelWhenDropped(FrameTimeScheduler::Shared().addTask(0.2, [action] { action(); }));
}

void GachaResultUI::setGachaButtons(const std::string& pageId) {
    std::vector<std::shared_ptr<PriorityCostButtonElement>> buttons;
    if (const GachaInfo* info = GachaInfo::manager().tryGetValue(pageId)) {
        for (int index = 0; index < std::ssize(info->rollInfos); ++index) {
            const StackableList costs = costsOf(info->rollInfos[index]);
            auto button = std::make_shared<PriorityCostButtonElement>(costs);
            button->setProperty(GachaUI::rollCountLabel, std::to_string(info->rollInfos[index].rollCount));
            button->setLeftClick([this, pageId, index] {
                // The price that the roll would be paid with, which a repeat keeps to.
                const Quote quote = GachaController::instance().quoteGacha(pageId, index);
                gacha(pageId, index, quote.isAllowed() ? quote.costs.front() : nullptr);
            });
            buttons.push_back(std::move(button));
        }
    }
    gachaButtons.setSequence(std::move(buttons));
}

void GachaResultUI::gacha(const std::string& pageId, int index, const StackableItemPtr& cost) {
    autoGachaAction = [this, pageId, index, cost] { autoGacha(pageId, index, cost); };
    const auto fail = [this] {
        setAutoToggle(false);
        gachaFinish();
    };
    if (!availablePage(pageId))
        return fail(); // the page's conditions no longer hold
    Future<GachaUtil::Outcome> outcome;
    try {
        outcome = GachaUtil::handleGachaError(GachaUtil::gacha(pageId, index));
    } catch (...) {
        outcome = GachaUtil::handleGachaError(futures::failure<GachaUtil::Outcome>(currentError()));
    }
    roll.reset();
    outcome.onComplete(roll.guard([this, fail](const Validation<GachaUtil::Outcome>& result) {
        if (result.hasException())
            return fail();
        // The roll's frame only rolls: the cards come in the next, as they do for a roll of the screen.
        ResultPopups::inquireAtNextStep(
            shownRoll, [this, outcome = result.value()] { showGachaResult(outcome.rewards, outcome.newCharacterIds); });
        PlayerSaveService::forceSaveToCloud(true);
    }));
}

void GachaResultUI::autoGacha(const std::string& pageId, int index, const StackableItemPtr& cost) {
    // The roll repeats only while its quote would pay the price that it was first paid with: the first of its prices
    // that the player can pay may have become another.
    const Quote quote = GachaController::instance().quoteGacha(pageId, index);
    const bool canRepeat = isAutoOn() && cost && quote.isAllowed() &&
                           quote.costs.front()->itemType() == cost->itemType() &&
                           quote.costs.front()->templateId() == cost->templateId();
    if (!canRepeat)
        return gachaFinish();
    gacha(pageId, index, cost);
}

void GachaResultUI::stopAutoGacha() {
    setAutoToggle(false);
    stateControl.setCurrentState(State::manual);
}

void GachaResultUI::gachaFinish() {
    isRevealing = false;
    stateControl.setCurrentState(State::finish);
    stateCloseButton.setLeftClick([this] { hidePanel(); });
}

// --- level rises ---

UnlockGachaLevelUI::UnlockGachaLevelUI() {
    reg = GachaController::instance().gachaLevelRecordMap()->registerUpdateOnly(
        [this](const std::string& groupId, const LevelRecord& record, const LevelRecord& old) {
            try {
                if (record.level() > old.level())
                    pending.push_back(groupId);
            } catch (...) {
                LogUtil::logException(currentError());
            }
        });
}

Future<> UnlockGachaLevelUI::inquire() {
    std::vector<std::pair<std::string, LevelRecord>> requests;
    const auto levels = GachaController::instance().gachaLevelRecordMap();
    for (const std::string& groupId : std::exchange(pending, {})) {
        const bool isRepeat = std::any_of(requests.begin(), requests.end(),
                                          [&](const auto& request) { return request.first == groupId; });
        if (isRepeat)
            continue;
        if (const auto record = levels->tryGetValue(groupId))
            requests.emplace_back(groupId, *record);
    }
    if (!requests.empty()) {
        enquire(requests, false).onFailure([] {});
        if (!closed)
            closed = std::make_shared<const Promise<>>();
    }
    return closed ? closed->future() : futures::success();
}

void UnlockGachaLevelUI::_hidePanel() {
    AnimatedAsyncPopupPanelElement::_hidePanel();
    if (const auto told = std::exchange(closed, nullptr))
        told->resolve();
}

void UnlockGachaLevelUI::setData(const std::pair<std::string, LevelRecord>& request) {
    const GachaGroupInfo* group = GachaGroupInfo::manager().tryGetValue(request.first);
    setProperty(titleLabel, group ? group->texts->title.toStringOrEmpty() : std::string());
    gachaState.setCurrentState(request.first);
    try {
        level.setCurrentState(request.second.level());
    } catch (...) {
        LogUtil::logException(currentError());
    }
}

ZU_SINGLETON_ACCESSORS(GachaResultUI)
ZU_SINGLETON_ACCESSORS(UnlockGachaLevelUI)

} // namespace Kelvo::Marchfall::UI
