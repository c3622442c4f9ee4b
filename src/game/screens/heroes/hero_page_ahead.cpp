/*
 * Orders pictures of hero models ahead of need while the hero list or the formation screen is up,
 * one model a step. A change of state reaches entered, which drops the work of the last screen and
 * starts step, and step then schedules itself frame by frame. On two set frames await queues the
 * model paths of the heroes on screen; later steps hand them to the studio when the game is quiet.
 * A path sits in `waiting` until its turn and in `ordered` afterwards, and await checks both, so
 * heroes who share a model cause one order.
 */
#include "game/screens/heroes/hero_page_ahead.h"

#include "core/events/relay.h"
#include "core/observable/map.h"
#include "core/singleton.h"
#include "framework/formation/formation_controller.h"
#include "framework/options/options_controller.h"
#include "game/info/character_info.h"
#include "game/models/animated_model_studio.h"
#include "game/screens/heroes/character_ui.h"
#include "game/screens/states/views_ahead.h"
#include "runtime/scheduler/schedulers.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {
namespace {

/// The heroes of the team on its page in use, in its order.
std::vector<std::string> teamHeroes() {
    std::vector<std::string> ids;
    if (!FormationController::hasInstance())
        return ids;
    const auto group = FormationController::instance().getFormationGroup(FormationController::DEFAULT_FORMATION_KEY);
    if (!group)
        return ids;
    if (const auto formation = group->tryGetValue(OptionsController::instance().formationSelection())) {
        for (const std::string& id : formation->characters) {
            if (!id.empty())
                ids.push_back(id);
        }
    }
    return ids;
}

} // namespace

void HeroPageAhead::follow(const GameStateMachine& machine) {
    changes = machine.onChangedStateFromTo().subscribe([this](GameStateID, GameStateID to) { entered(to); });
}

void HeroPageAhead::entered(GameStateID state) {
    // Dropping the task cancels the steps of the screen just left, and for a state other than the
    // two below nothing takes their place.
    task = {};
    waiting.clear();
    framesOnScreen = 0;
    if (state != GameStateID::UI_Character && state != GameStateID::UI_Formation)
        return;
    shown = state;
    task = cancelWhenDropped(NextFrame::execute([this] { step(); }));
}

void HeroPageAhead::await(GameStateID state) {
    for (const std::string& id : heroesShownOn(state)) {
        const CharacterInfo* hero = CharacterInfo::manager().tryGetValue(id);
        const std::string path = hero ? hero->modelPath : "";
        if (!path.empty() && std::ranges::count(waiting, path) == 0 && std::ranges::count(ordered, path) == 0) {
            waiting.push_back(path);
            // Preparing starts as soon as the path is queued, well before the picture is ordered.
            AnimatedModelRenderProperty::prepareModel(path);
        }
    }
}

std::vector<std::string> HeroPageAhead::heroesShownOn(GameStateID state) {
    if (state != GameStateID::UI_Character && state != GameStateID::UI_Formation)
        return {};
    // The team comes first, and listed heroes fill what room is left. Were mostFigures 6, a team
    // of four would leave room for the first two listed heroes who are not in it.
    std::vector<std::string> ids = teamHeroes();
    if (state == GameStateID::UI_Character && CharacterUI::hasInstance()) {
        for (const std::string& id : CharacterUI::instance().shownCharacterIds()) {
            if (ids.size() >= mostFigures)
                break;
            if (std::ranges::count(ids, id) == 0)
                ids.push_back(id);
        }
    }
    // Needed for a team that is larger than the limit by itself, since the loop above only stops
    // adding.
    if (ids.size() > mostFigures)
        ids.resize(mostFigures);
    return ids;
}

void HeroPageAhead::step() {
    task = {};
    ++framesOnScreen;
    // The team is known from the start; the list's rows once it has been laid out.
    if (framesOnScreen == 1) {
        // Emptied at the start of each visit, so a screen entered again has its pictures ordered
        // again.
        ordered.clear();
        await(shown);
    } else if (framesOnScreen == settleFrames) {
        await(shown);
    } else if (framesOnScreen > 2 * settleFrames && !waiting.empty() && ViewsAhead::isQuiet()) {
        // Were settleFrames 10, frame 21 would be the first to get here. The path leaves the queue
        // even when there is no studio, so the steps still come to an end.
        if (AnimatedModelStudio* studio = AnimatedModelStudio::instance())
            studio->orderModelPictures(waiting.front());
        ordered.push_back(waiting.front());
        waiting.erase(waiting.begin());
    }
    // Up to and including the settling frame the steps go on with an empty queue, because the
    // second await may still fill it. After that an empty queue ends them.
    if (framesOnScreen <= settleFrames || !waiting.empty())
        task = cancelWhenDropped(NextFrame::execute([this] { step(); }));
}

ZU_SINGLETON_ACCESSORS(HeroPageAhead)

} // namespace Kelvo::Marchfall::UI
