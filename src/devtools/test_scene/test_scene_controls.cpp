/*
 * Turns the combat test scene's functions into a grid of debug buttons and runs the action of a
 * pressed one on the spot. The list is built anew in each late frame from the state of the manager
 * and the camp, so buttons come and go and switch labels change without a refresh call. Actions go
 * to those two, the formation group or the animation tester, or are spread over spawned units
 * through the test handles they carry.
 */
#include "devtools/test_scene/test_scene_controls.h"

#include "core/futures/future.h"
#include "devtools/test_scene/test_dungeon_manager.h"
#include "devtools/test_scene/test_enemy_camp.h"
#include "devtools/test_scene/test_formation_group.h"
#include "devtools/test_scene/test_unit_animation.h"
#include "devtools/test_scene/test_unit_controls.h"
#include "engine/scene/scene_object.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/enemies/enemy_controller.h"
#include "game/battle/units/character_controller.h"

namespace Kelvo::Marchfall::TestScene {
namespace {

constexpr int overlaySortingOrder = 31000;
constexpr int columns = 3;
constexpr float rowHeightShare = 0.035f; // of the screen's height

const char* onOff(bool on) {
    return on ? "On" : "Off";
}

} // namespace

void TestSceneControls::onStarted() {
    gui = std::make_unique<DebugGui>(sceneObject(), overlaySortingOrder);
}

void TestSceneControls::onDestroyed() {
    gui.reset();
}

// Units without a test handle are skipped, and with no formation group nothing happens. The action
// is a plain function pointer, so callers can pass only lambdas that capture nothing.
void TestSceneControls::forEachHero(void (*action)(TestCharacterController&)) const {
    TestFormationGroup* group = TestFormationGroup::Instance();
    if (!group)
        return;
    for (Dungeon::CharacterController* unit : group->spawnedCharacterUnits()) {
        if (auto* handle = unit->getComponent<TestCharacterController>())
            action(*handle);
    }
}

void TestSceneControls::forEachHostile(void (*action)(TestHostileControllerBase&)) const {
    if (!camp)
        return;
    for (Dungeon::EnemyController* enemy : camp->enemies()) {
        if (auto* handle = enemy->getComponent<TestEnemyController>())
            action(*handle);
    }
    for (Dungeon::BossController* boss : camp->bosses()) {
        if (auto* handle = boss->getComponent<TestBossController>())
            action(*handle);
    }
}

std::vector<TestSceneControls::Control> TestSceneControls::controls() {
    std::vector<Control> all;
    // Until the scene has started, Start is the sole button, so nothing can be spawned from here
    // before it. With no manager assigned, this gate is skipped and the other buttons show at
    // once.
    if (manager && !manager->isStarted()) {
        all.push_back({"Start", [this] { manager->start(); }});
        return all;
    }
    const auto group = [] { return TestFormationGroup::Instance(); };
    all.push_back({"Spawn Formation", [group] { group()->spawnFormation(); }});
    all.push_back({"Respawn Formation", [group] { group()->respawnFormation(); }});
    all.push_back({"Spawn Hero", [group] { group()->spawnCharacter(); }});
    all.push_back(
        {"Force Attack", [this] { forEachHero([](TestCharacterController& hero) { hero.forceNormalAttack(); }); }});
    all.push_back(
        {"Force Critical", [this] { forEachHero([](TestCharacterController& hero) { hero.forceCriticalAttack(); }); }});
    all.push_back(
        {"Force Ability", [this] { forEachHero([](TestCharacterController& hero) { hero.forceAbilityAttack(); }); }});
    // Leaving the button out when there are no settings also keeps the modulo in its action from
    // dividing by zero.
    if (animationTester && !animationTester->allAnimationSettings.empty()) {
        all.push_back({"Play Animation", [this] {
                           const auto& settings = animationTester->allAnimationSettings;
                           // The counter keeps growing and the modulo wraps it: with three
                           // settings, presses play 0, 1, 2 and then 0 again.
                           animationTester->playAnimation(settings[nextAnimation++ % settings.size()]);
                       }});
    }
    if (!camp)
        return all;
    all.push_back({"Spawn Enemy", [this] { camp->spawnEnemy(); }});
    all.push_back({"Spawn Boss", [this] { camp->spawnBoss(); }});
    all.push_back({std::string("Auto Spawn: ") + onOff(camp->isAutoSpawn),
                   [this] { camp->toggleAutoSpawnEnemy(!camp->isAutoSpawn); }});
    // The flag is flipped first and then pushed to the units already on the field; the label
    // catches up when the list is next built.
    all.push_back({std::string("Auto Heal: ") + onOff(camp->isAutoHeal), [this] {
                       camp->isAutoHeal = !camp->isAutoHeal;
                       if (camp->isAutoHeal)
                           forEachHostile([](TestHostileControllerBase& unit) { unit.isAutoHeal = true; });
                       else
                           forEachHostile([](TestHostileControllerBase& unit) { unit.isAutoHeal = false; });
                   }});
    all.push_back({std::string("No Death: ") + onOff(camp->banEnemyDeadState), [this] {
                       camp->banEnemyDeadState = !camp->banEnemyDeadState;
                       if (camp->banEnemyDeadState)
                           forEachHostile([](TestHostileControllerBase& unit) { unit.banDeadState(); });
                       else
                           forEachHostile([](TestHostileControllerBase& unit) { unit.unbanDeadState(); });
                   }});
    all.push_back({"Remove Enemies", [this] { camp->removeAllEnemies(); }});
    all.push_back({"Remove Bosses", [this] { camp->removeAllBosses(); }});
    return all;
}

void TestSceneControls::onLateFrame() {
    if (!gui)
        return;
    const Engine::Vec2 screen = DebugGui::screenSize();
    DebugGuiStyle style = DebugGuiStyle::button();
    // A screen 1080 high gives rows of 37.8 and a font of about 17; one 600 high would give 21, so
    // the floor of 24 applies.
    const float height = std::max(screen.y * rowHeightShare, 24.f);
    style.fontSize = height * 0.45f;
    const float width = screen.x / columns;
    // Held in a local list, so an action that starts the scene or flips a switch can't change the
    // entries while the loop walks them.
    const std::vector<Control> all = controls();
    gui->begin();
    for (std::size_t index = 0; index < all.size(); ++index) {
        const int row = static_cast<int>(index) / columns;
        const int column = static_cast<int>(index) % columns;
        // The inset of 2 on each side leaves a gap of 4 between neighbours: on a screen 1920 wide,
        // column 1 starts at 642 and is 636 wide.
        const Engine::Rect rect{width * static_cast<float>(column) + 2, height * static_cast<float>(row) + 2, width - 4,
                                height - 4};
        if (gui->button(rect, all[index].label, style) && all[index].action)
            all[index].action();
    }
    gui->end();
}

} // namespace Kelvo::Marchfall::TestScene
