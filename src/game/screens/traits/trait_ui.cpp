/*
 * Builds a column per trait and a node per table row, keeps both in step with the trait records,
 * and turns taps into purchases. A tapped node calls back through its column to the screen, which
 * selects it, fills the one shared detail and binds the detail's button to that trait and level.
 * The button leads to a purchase of one level or, after a question, of several. Records change
 * through the controller, and the map of records announces the change to nodes, bars and the reset
 * button. The bars listen only while the panel is shown; nodes with actions listen from
 * construction on.
 */
#include "game/screens/traits/trait_ui.h"

#include "core/futures/future.h"
#include "core/observable/collections.h"
#include "core/singleton.h"
#include "core/views/views.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "framework/levels/level_helper.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/level_table_info.h"
#include "game/features/traits/trait_helper.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/traits/trait_popups.h"
#include "game/screens/widgets/cell.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

namespace {

TraitController& traits() {
    return TraitController::instance();
}

// Looks only at the first cost of the table's first row. A missing table, row or cost, or one that
// does not decode, gives an empty string, which onPanelShown takes as no currency to show.
std::string firstCostCurrency(const std::string& levelTableId) {
    const LevelTableInfo* table = LevelTableInfo::manager().tryGetValue(levelTableId);
    if (!table || table->levelInfos.empty() || table->levelInfos.front().costsToNextLevel.empty())
        return {};
    const GameItemPtr cost = GameItemFactory::tryDecode(table->levelInfos.front().costsToNextLevel.front());
    return cost ? cost->templateId() : std::string();
}

} // namespace

// ---- A column ----

TraitUI::TraitButtonElement::TraitButtonElement(const TraitInfo& info) {
    setCurrentState(ActiveInactiveState::inactive);
    const std::string traitId = info.traitId;
    const TraitPtr record = traits().traitMap()->valueOr(traitId);
    std::vector<std::shared_ptr<TraitSkillElement>> nodes;
    // The bound is inclusive, so a column has maxRow + 1 places, five for a maxRow of 4. Rows
    // without a level still get an empty place, which keeps a node's index equal to its row;
    // node() relies on that.
    for (int row = 0; row <= TraitInfo::manager().maxRow(); ++row) {
        const TraitLevelInfo* level = TraitInfo::manager().tryGetTraitLevelInfoByRow(traitId, row);
        if (!level || !record) {
            nodes.push_back(std::make_shared<TraitSkillElement>());
            continue;
        }
        auto node = std::make_shared<TraitSkillElement>(traitId, *level);
        // The column's callback is read at the tap, not now, because createTraitTreeElement sets
        // it only after this constructor has run. The node is captured by reference since it owns
        // this handler; a shared pointer to itself would keep it alive for good.
        node->setLeftClick([this, traitId, levelNumber = level->level, &clicked = *node] {
            if (const auto click = onSkillClickCallback)
                click(traitId, levelNumber, clicked);
        });
        nodes.push_back(std::move(node));
    }
    // Copied before the move below: the column and the sequence then share the same nodes.
    nodes_ = nodes;
    skillList.setSequence(std::move(nodes));
    languageReg = localizeProperty(*this, displayNameLabel, info.displayName);
}

// ---- A node ----

TraitUI::TraitSkillElement::TraitSkillElement() {
    state.setCurrentState(State::empty);
    notification.setEnabled(false);
    detail.setEnabled(false);
}

TraitUI::TraitSkillElement::TraitSkillElement(const std::string& traitId, const TraitLevelInfo& levelInfo) {
    notification.setEnabled(false);
    detail.setEnabled(false);
    state.setCurrentState(State::empty);
    add<ScopeRequestElement>("").setScopeRequestId("TraitUI-" + traitId + "-" + std::to_string(levelInfo.level));
    // A level without actions stays an empty place: it gets a scope id, but no icon and no
    // registration.
    if (levelInfo.actions.empty())
        return;
    const int skillLevel = levelInfo.level;
    // A null record leaves the node as it last looked. The record that exists already is applied
    // by hand below, after the icon is set.
    registration = traits().traitMap()->monitorNewValue(traitId, [this, skillLevel](const TraitPtr& record) {
        if (record)
            setRecord(skillLevel, *record);
    });
    setInfo(levelInfo);
    if (const TraitPtr record = traits().traitMap()->valueOr(traitId))
        setRecord(skillLevel, *record);
    setDetail();
}

void TraitUI::TraitSkillElement::setInfo(const TraitLevelInfo& levelInfo) {
    icon.setSpriteName(levelInfo.iconName);
}

// Compares the trait's level with the node's: at level 3 the nodes of levels 1 to 3 are active and
// that of level 4 is inactive. Only a locked node has a dot and a watch on its costs.
void TraitUI::TraitSkillElement::setRecord(int skillLevel, const TraitRecord& record) {
    const bool unlocked = record.levelRecord.level() >= skillLevel;
    state.setCurrentState(unlocked ? State::active : State::inactive);
    if (unlocked) {
        // Without this, a later change in the player's stacks would run showDot again for a node
        // that is already bought.
        costWatch.stop();
        notification.setEnabled(false); // a dot left over from its locked days would mislead
        return;
    }
    // Sets the dot and hands back the costs it was judged by, so one call serves both the first
    // display and the choice of stacks to watch. The id is copied because the watch calls this
    // long after the record reference has ended.
    const auto showDot = [this, traitId = record.traitId, skillLevel] {
        const TraitController::UnlockQuote quote = traits().quoteUnlockTraitTo(traitId, skillLevel);
        notification.setEnabled(quote.isAllowed()); // levels that cost nothing are within reach at once
        return quote.costs;
    };
    if (const StackableList costs = showDot(); !costs.empty())
        costWatch.watch(costs, [showDot](bool) { showDot(); });
    else
        costWatch.stop();
}

void TraitUI::TraitSkillElement::setDetail() {
    detail.setContent(std::make_shared<UIElement>());
}

void TraitUI::TraitSkillElement::hide() {
    setSelected(false);
}

// ---- The detail ----

StackableList TraitUI::SkillDetailElement::getDisplayCosts(const LevelTableInfo& levelTableInfo, int level) {
    for (const LevelUpgradeInfo& row : levelTableInfo.levelInfos) {
        // A row holds the price of leaving its level, so the step into level 5 is found on the row
        // of level 4. Rows are matched by their level, not by position.
        if (row.level == level - 1)
            return LevelHelper::wrapAs<StackableCostLevelUpgradeInfo>(row).costsToNextLevel();
    }
    return {};
}

// Works with two prices. For a trait at level 2 and a node of level 5, the displayed currency
// comes from the single step from 4 to 5, while the quote and the watch cover the whole way from 2
// to 5.
void TraitUI::SkillDetailElement::set(const std::string& traitId, const TraitLevelInfo& traitLevelInfo) {
    const TraitPtr record = traits().traitMap()->valueOr(traitId);
    if (!record)
        return;
    // The watch of the node shown before must go first, or its stacks would go on switching the
    // button for this one. An unlocked node sets no new watch.
    costReg.unregister();
    setProperty(titleLabel, traitLevelInfo.displayName.toStringOrEmpty());
    setProperty(descriptionLabel, TraitHelper::getDescription(traitLevelInfo));

    const bool locked = record->levelRecord.level() < traitLevelInfo.level;
    // Asked anew at each use instead of being stored, as the answer changes with the player's
    // stacks. It captures copies because costReg keeps it beyond this call.
    const auto quote = [traitId, level = traitLevelInfo.level] { return traits().quoteUnlockTraitTo(traitId, level); };
    const StackableList total = locked ? quote().costs : StackableList();
    StackableList shown = getDisplayCosts(record->levelRecord.levelTable(), traitLevelInfo.level);
    if (shown.empty())
        shown = total; // no row below the node: its price is all there is to show
    if (!shown.empty()) {
        // Only the first cost is displayed, and only if it is a currency; another kind of item
        // leaves the display as it was.
        if (const auto currency = itemAs<ICurrencyItem>(shown.front()))
            upgradeButton.setDisplay(*currency, GameSettingInfo::manager().amountMaxLength());
    }
    if (locked) {
        upgradeButton.setQuote(quote());
        upgradeButton.setInteractable(quote().isAllowed());
        // Watches the total and not the displayed step, since the purchase takes the costs of
        // every level between.
        costReg = GameItemExtension::monitorEnough(
            total, [this, quote](bool) { upgradeButton.setInteractable(quote().isAllowed()); });
    } else {
        upgradeButton.unsetCost();
        upgradeButton.setEnough(true);
        upgradeButton.setInteractable(true);
    }
    setCurrentState(locked ? ActiveInactiveState::inactive : ActiveInactiveState::active);
}

void TraitUI::SkillDetailElement::show(const std::string& traitId, const TraitLevelInfo& traitLevelInfo) {
    set(traitId, traitLevelInfo);
    setEnabled(true);
}

void TraitUI::SkillDetailElement::hide() {
    costReg.unregister();
    upgradeButton.unsetCost();
    upgradeButton.setLeftClick({});
    setEnabled(false);
}

// ---- The screen ----

TraitUI::TraitUI() : traitElementMap(MutableMap<std::string, std::shared_ptr<TraitButtonElement>>::create()) {
    std::vector<const TraitInfo*> infos;
    for (const TraitInfo& info : TraitInfo::manager().values())
        infos.push_back(&info);
    // Stable, so traits of equal order keep their place from the table. Pointers are sorted to
    // avoid copying the records.
    std::ranges::stable_sort(infos, {}, &TraitInfo::order);
    for (const TraitInfo* info : infos) {
        // True only for the first trait in sorted order, which becomes the one selected at each
        // showing. With no traits both defaults stay empty.
        if (defaultSelectTraitId.empty()) {
            defaultSelectTraitId = info->traitId;
            defaultCurrencyId = firstCostCurrency(info->levelTableId);
        }
        traitElementMap->add(info->traitId, createTraitTreeElement(*info));
    }
    traitList.setSequence(traitElementMap->values());

    // Run once by hand and then on each change of a record. Its registration is a member outside
    // registrationGroup, so the button stays right while the panel is hidden.
    const auto showReset = [this] { resetAllButton.setInteractable(traits().quoteResetAllTraits().anyRaised); };
    showReset();
    resetAllReg = traits().traitMap()->onAnyChange(showReset);
    resetAllButton.setLeftClick([] { resetAllTrait(); });

    raycastBlocker.setEnabled(false);
    traitSkillDetailUI.setEnabled(false);
}

std::shared_ptr<TraitUI::TraitButtonElement> TraitUI::createTraitTreeElement(const TraitInfo& traitInfo) {
    auto column = std::make_shared<TraitButtonElement>(traitInfo);
    // The column owns this handler and is therefore captured by reference, as with the nodes.
    column->setLeftClick([this, traitId = traitInfo.traitId, &clicked = *column] {
        traitSelectionToggler.select(clicked);
        selectTree(traitId);
    });
    column->onSkillClickCallback = [this](const std::string& traitId, int level, TraitSkillElement& node) {
        showTraitSkillDetail(traitId, level, node);
    };
    return column;
}

void TraitUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    UIPanelElement::onPanelShown(stateParam, prevState);
    // Dropped first so that a second showing without a hide between does not register twice.
    registrationGroup.unregister();
    registrationGroup +=
        traits().traitMap()->onAnyChange([this](const std::string& traitId, const TraitPtr& record, const TraitPtr&) {
            // A removed record counts as level 0, which empties the bar unless the table places
            // level 0 on a row.
            setTraitTreeBar(traitId, record ? record->levelRecord.level() : 0);
        });
    // Catches up with changes made while the panel was hidden and nothing listened for the bars.
    for (const auto& [traitId, record] : traits().traitMap()->entries())
        setTraitTreeBar(traitId, record ? record->levelRecord.level() : 0);
    if (const auto first = traitElementMap->valueOr(defaultSelectTraitId)) {
        traitSelectionToggler.select(first);
        selectTree(defaultSelectTraitId);
    }
    hideTraitSkillDetail();
    if (!defaultCurrencyId.empty())
        HomeMenuUI::instance().setCustomCurrencyList({defaultCurrencyId});
}

void TraitUI::hidePanel() {
    // Also releases the detail's back key entry, which would otherwise outlast the panel.
    hideTraitSkillDetail();
    UIPanelElement::hidePanel();
    registrationGroup.unregister();
}

float TraitUI::barFill(const std::string& traitId, int level) {
    const TraitLevelInfo* info = TraitInfo::manager().tryGetTraitLevelInfo(traitId, level);
    if (!info)
        return 0;
    // With a maxRow of 4, row 0 fills 1/6 and row 4 fills 5/6, so a reached row always shows some
    // fill and the top row stays short of full.
    return static_cast<float>(info->row + 1) / static_cast<float>(TraitInfo::manager().maxRow() + 2);
}

float TraitUI::scrollPosition(const std::string& traitId, int level) {
    const TraitLevelInfo* info = TraitInfo::manager().tryGetTraitLevelInfo(traitId, level);
    const int maxRow = TraitInfo::manager().maxRow();
    // The test also keeps the division below from dividing by zero. With a maxRow of 4, row 0
    // gives 0, row 2 gives 0.5 and row 4 gives 1.
    if (!info || maxRow <= 0) // a tree of one row does not scroll
        return 0;
    return static_cast<float>(info->row) / static_cast<float>(maxRow);
}

void TraitUI::setTraitTreeBar(const std::string& traitId, int level) {
    if (const auto shown = traitElementMap->valueOr(traitId))
        shown->setFill(barFill(traitId, level));
}

void TraitUI::selectTree(const std::string& traitId) {
    const TraitPtr record = traits().traitMap()->valueOr(traitId);
    scrollRectElement.setVerticalPosition(scrollPosition(traitId, record ? record->levelRecord.level() : 0));
}

void TraitUI::showTraitSkillDetail(const std::string& traitId, int level, TraitSkillElement& element) {
    // When the toggler returns false, the detail, its button and the blocker are left as they are.
    if (!traitSkillSelectionToggler.select(element))
        return;
    const TraitLevelInfo* info = TraitInfo::manager().tryGetTraitLevelInfo(traitId, level);
    if (!info)
        return;
    traitSkillDetailUI.set(traitId, *info);
    traitSkillDetailUI.setEnabled(true);
    // Binds the level to reach, not the number of steps. The steps are counted from the record at
    // the tap, so a level gained while the detail is open is not bought twice.
    traitSkillDetailUI.setOnConfirmCallback([this, traitId, level] { onUpgradeTraitLevelClick(traitId, level); });
    raycastBlocker.setLeftClick([this] { hideTraitSkillDetail(); });
    raycastBlocker.setEnabled(true);
    openDetail = OpenDetails::add([this] { hideTraitSkillDetail(); });
}

// Undoes all that showTraitSkillDetail sets up, so a step added there needs its counterpart here.
// It must also work with no detail open, as onPanelShown and hidePanel call it regardless.
void TraitUI::hideTraitSkillDetail() {
    traitSkillDetailUI.hide();
    raycastBlocker.setLeftClick({});
    raycastBlocker.setEnabled(false);
    traitSkillSelectionToggler.clear();
    openDetail = {};
}

void TraitUI::onUpgradeTraitLevelClick(const std::string& traitId, int level) {
    const TraitPtr record = traits().traitMap()->valueOr(traitId);
    if (!record)
        return;
    // From level 2, a tap on the node of level 5 gives 3 and asks first; on that of level 3 it
    // gives 1 and buys at once.
    const int increase = level - record->levelRecord.level();
    // Quoted again because the button's state may be older than the last change to the player's
    // stacks.
    if (!traits().quoteUnlockTrait(traitId, increase).isAllowed())
        return;
    if (increase >= 2)
        upgradeTraitMultiple(traitId, increase);
    else
        upgradeTraitOnce(traitId);
}

namespace {

/// Raises the trait and shows what it gained. A refusal, which the error handler tells, shows nothing.
bool raiseAndShow(const std::string& traitId, int increase) {
    // Kept to read the old level after the purchase. This needs the controller to put a new record
    // into the map; one changed in place would show the new level twice.
    const TraitPtr before = traits().traitMap()->valueOr(traitId);
    if (!before || ErrorHandler::handleError(traits().unlockTrait(traitId, increase)))
        return false;
    const int newLevel = traits().traitMap()->at(traitId)->levelRecord.level();
    TraitUpgradeResultUI::instance().inquire(traitId, before->levelRecord.level(), newLevel);
    return true;
}

} // namespace

void TraitUI::upgradeTraitOnce(const std::string& traitId) {
    if (raiseAndShow(traitId, 1))
        hideTraitSkillDetail(); // after a refusal the detail stays open
}

void TraitUI::upgradeTraitMultiple(const std::string& traitId, int increaseLevel) {
    hideTraitSkillDetail();
    // The detail is already closed here, so a player who declines is back at the tree. The
    // answer's handler does not capture the screen, and a failed question ends quietly.
    TraitUpgradeConfirmUI::instance()
        .inquire(traitId, increaseLevel)
        .onSuccess([traitId, increaseLevel](bool confirmed) {
            if (confirmed)
                raiseAndShow(traitId, increaseLevel);
        })
        .onFailure([] {});
}

void TraitUI::resetAllTrait() {
    // The refund in the question is a quote from the moment of asking. The notice after the reset
    // shows what the reset itself returned.
    ConfirmCurrencyMessageUI::instance()
        .inquire(LocalizationKey("TraitUI_ResetAll_Confirm_Title").localized(),
                 LocalizationKey("TraitUI_ResetAll_Confirm_Message").localized(), traits().quoteResetAllTraits().refund)
        .onSuccess([](bool confirmed) {
            if (!confirmed)
                return;
            const Validation<RewardData> outcome = traits().resetAllTraits();
            // The value may be read only once the handler reports no error.
            if (!ErrorHandler::handleError(outcome))
                RewardDispatcher::showNotice(outcome.value());
        })
        .onFailure([] {});
}

std::shared_ptr<TraitUI::TraitButtonElement> TraitUI::column(const std::string& traitId) const {
    return traitElementMap->valueOr(traitId);
}

std::shared_ptr<TraitUI::TraitSkillElement> TraitUI::node(const std::string& traitId, int row) const {
    const auto shown = column(traitId);
    // The row serves as the index, as the column fills its places from row 0 without gaps. An
    // unknown trait or a row out of range gives null.
    if (!shown || row < 0 || row >= static_cast<int>(shown->nodes().size()))
        return nullptr;
    return shown->nodes()[static_cast<std::size_t>(row)];
}

ZU_SINGLETON_ACCESSORS(TraitUI)

} // namespace Kelvo::Marchfall::UI
