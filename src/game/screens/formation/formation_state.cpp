/*
 * Runs the formation screen as a game state: it opens the editor on a page, guards the way out
 * while edits are unsaved, and saves on request. `showPanel` settles which formation and page to
 * show, and the parameter's page then stands for the page in use. `canExit` and
 * `onManualSaveClicked` compare the editor with that page to decide whether saving must also
 * restart the stage. Leaving with changes takes two rounds: the first attempt is refused and opens
 * a question, and the answer starts the move again.
 */
#include "game/screens/formation/formation_state.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "core/observable/map.h"
#include "core/text/localization_key.h"
#include "core/text/strings.h"
#include "framework/formation/formation_controller.h"
#include "framework/options/options_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/features/display/system_message.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/widgets/widget_links.h"
#include "ui/lists/list_binder.h"
#include "ui/panels/ui_root.h"

namespace Kelvo::Marchfall::UI {

namespace {

constexpr const char* missingParamWarning = "Formation State exiting without state param";

} // namespace

void FormationState::goToFormation(const std::string& formationKey, int page, bool hideMenu,
                                   const std::string& preferenceKey, bool allowResetStage) {
    // Set before the state change, because `overlay` and `showPanel` read it during the switch;
    // `showPanel` clears it afterwards.
    hideMenuBar = hideMenu;
    GameStateMachine::instance().goToState(
        GameStateID::UI_Formation,
        std::make_shared<FormationUI::Param>(formationKey, page, preferenceKey, allowResetStage));
}

void FormationState::goToMainFormation(int page) {
    goToFormation(FormationController::DEFAULT_FORMATION_KEY, page, false, OptionTypes::FORMATION_SELECTION, true);
}

FormationState::~FormationState() = default;

void FormationState::initializeUI() {
    FormationUI& screen = FormationUI::instance();
    // The callback captures nothing and looks up the current state at the click, so it does
    // nothing while another state is active.
    screen.initializeCallback([] {
        if (auto* state = GameStateMachine::instance().tryGetCurrentStateAs<FormationState>())
            state->onManualSaveClicked();
    });
    // The team's screen is a tap away from home: its view is made while the game starts, hidden, and so are the
    // copies of its slots and first cards, so that its first opening neither reads nor builds them in the frames that
    // show it. An opening retries a load that failed.
    if (!isBlank(screen.panelPath()))
        UIRoot::instance()
            .loadPanel(screen.panelPath(), false)
            .onSuccess([](const Engine::Handle<Engine::SceneObject>& view) {
                if (view)
                    preloadListCopies(*view);
                // The load finishes later, so the screen's existence is tested again rather than
                // assumed.
                if (FormationUI::hasInstance())
                    FormationUI::instance().prepare();
            })
            .onFailure([] {});
}

OverlayOption FormationState::overlay() const {
    using enum OverlayOption::Flag;
    const int shown = Message | SoftCurrency | HardCurrency | CombatPower;
    // The currencies, messages and power are shown in both cases; hiding the menu removes the
    // navigation bar as well.
    return {OverlayOption::TopBarPosition::Top, hideMenuBar ? shown : shown | NavigationBar | MenuBar};
}

// Without a parameter the default formation opens on the page stored in the options. A parameter
// of another type, even one derived from the expected type, sends the player back to the previous
// screen.
void FormationState::showPanel(const StateParamPtr& param, GameStateID prevState) {
    std::shared_ptr<FormationUI::Param> formation;
    if (param) {
        const auto* given = dynamic_cast<const FormationUI::Param*>(param.get());
        if (!given || typeid(*given) != typeid(FormationUI::Param))
            return UIPanelController::instance().backToPreviousUI();
        // Works on its own copy, as the page may be corrected here and is rewritten after a save;
        // the caller's object stays as it was.
        formation = std::make_shared<FormationUI::Param>(*given);
        // A page the formation does not have falls back to the start page.
        if (!FormationController::instance().getFormationGroup(formation->formationKey)->containsKey(formation->page))
            formation->page = FormationController::START_FORMATION_PAGE;
    } else {
        formation = std::make_shared<FormationUI::Param>(FormationController::DEFAULT_FORMATION_KEY,
                                                         OptionsController::instance().formationSelection(),
                                                         OptionTypes::FORMATION_SELECTION, true);
    }
    updateCurrentState(formation);
    // Without the menu bar the screen needs its own close button. The flag is cleared at the end
    // of this method, so it counts for one opening.
    FormationUI::instance().setCloseButtonShown(hideMenuBar);
    ScreenState::showPanel(formation, prevState);
    hideMenuBar = false;
}

bool FormationState::canExit(GameStateID nextState, const StateParamPtr& stateParam) {
    // A soft restart drops what is not saved, and is asked for when the game cannot go on as it is (after a fault, or
    // with another save taken from the cloud): a question held back, it was lost, and the answer went elsewhere.
    if (nextState == GameStateID::RestartGame)
        return true;
    // A question is already open, and its answer will decide; a second attempt to leave must not
    // open another.
    if (confirmRequestFuture)
        return false;
    const auto param = stateParamAs<FormationUI::Param>();
    if (!param) {
        LogUtil::logWarning(missingParamWarning);
        return true;
    }
    FormationUI& editor = FormationUI::instance();
    // The stage is affected if another page is now chosen or the page in use has changed. Opened
    // on page 1 and now on 2, this is true with no edits at all; still on 1 with only page 3
    // edited, it is false, yet the question below is asked because something is dirty.
    const bool isResetStage =
        param->allowResetStage && (editor.currentPage() != param->page || editor.isPageDirty(param->page));
    if (!isResetStage && !editor.isAnyDirty()) {
        // With no edits and no stage to restart, merely turning to another page is remembered
        // without asking.
        if (editor.currentPage() != param->page && !isBlank(param->preferenceKey))
            OptionsController::instance().setPreference(param->preferenceKey, editor.currentPage());
        return true;
    }

    const Future<bool> answer = BooleanRequestConfirmationUI::instance().show(
        LocalizationKey("FormationUI_SaveConfirmation_Title").toString(),
        LocalizationKey(isResetStage ? "FormationUI_SaveConfirmation_Message"
                                     : "FormationUI_SaveConfirmation_Message_NoRestart")
            .toString());
    // Stored before the handler is attached: an answer that came at once would clear the member
    // first, and a later store would leave it set and block every exit.
    confirmRequestFuture = std::make_unique<Future<bool>>(answer);
    answer.onComplete(question.guard([this, param, isResetStage, nextState, stateParam](const Validation<bool>& reply) {
        FormationUI& editor = FormationUI::instance();
        // A failed question counts as a no: nothing is saved, and the exit goes ahead.
        if (!reply.hasException() && reply.value()) {
            // A refused save has been shown by the editor; the pages it kept are then left unsaved.
            if (editor.save()) {
                const int page = editor.currentPage();
                if (!isBlank(param->preferenceKey))
                    OptionsController::instance().setPreference(param->preferenceKey, page);
                param->page = page;
                if (isResetStage)
                    restartStage(param->formationKey, page);
            }
        }
        // Runs after each answer. Following a successful save `param->page` is already the new
        // page; otherwise it is still the one the screen was using.
        editor.cleanCache(param->page);
        // Cleared before the move is requested again, since this method refuses to leave while it
        // is set.
        confirmRequestFuture.reset();
        goToState(nextState, stateParam);
    }));
    return false;
}

void FormationState::onManualSaveClicked() {
    const auto param = stateParamAs<FormationUI::Param>();
    if (!param)
        return LogUtil::logWarning(missingParamWarning);
    FormationUI& editor = FormationUI::instance();
    // The exact opposite of `isResetStage` in `canExit`, so a change to one needs the same change
    // in the other. Worked out before saving, because a save alters the dirty marks it reads.
    const bool noRestart =
        !param->allowResetStage || (editor.currentPage() == param->page && !editor.isPageDirty(param->page));
    // Turning to another page without edits still continues when the stage may restart: that page
    // has to be stored as the preference and put into play.
    if (noRestart && !editor.isAnyDirty())
        return;
    const int page = editor.currentPage();
    if (!editor.save())
        return; // the editor has shown why, and the pages it could not store stay dirty
    if (!isBlank(param->preferenceKey))
        OptionsController::instance().setPreference(param->preferenceKey, page);
    // Makes the saved page the new point of comparison; otherwise the next save or exit would see
    // a page change again and call for another restart.
    param->page = page;
    if (!noRestart)
        restartStage(param->formationKey, page);
    SystemMessage::trigger(SystemMessage::Type::Toast, LocalizationKey("FormationUI_Message_Saved").toString());
}

void FormationState::restartStage(const std::string& formationKey, int page) {
    // With no world, or a world without a stage, there is nothing to restart and the call has no
    // effect.
    if (Dungeon::WorldInstance* world = Dungeon::DungeonManager::getWorld(); world && world->hasStage())
        world->restartStage(formationKey, page);
}

void FormationState::onExit(GameStateID nextState) {
    WidgetLinks::active().closeCharacter();
    // An unanswered question must not survive the screen, or the leftover future would make
    // `canExit` refuse on the next visit.
    confirmRequestFuture.reset();
    question.reset();
    ScreenState::onExit(nextState);
}

} // namespace Kelvo::Marchfall::UI
