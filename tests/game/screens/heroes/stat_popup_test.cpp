/*
 * Opens the stat popup over fielded units and reads its values back by element path and key. One
 * fixture checks the soldier count, the class label and the way on to the hero's page; the other
 * renders the popup to a PNG and runs just when a folder is named. Groups are numbered in the
 * order given to field(), and frames run between inquire() and the reading of values.
 */
#include "core/io/files.h"
#include "engine/host/image_codec.h"
#include "engine/render/renderer.h"
#include "framework/support/tables.h"
#include "game/audio/components.h"
#include "game/battle/support/units_test.h"
#include "game/info/character_skill_display_info.h"
#include "game/info/character_skill_info.h"
#include "game/screens/components.h"
#include "game/screens/heroes/character_detail_ui.h"
#include "game/screens/heroes/character_stat_ui.h"
#include "game/screens/support/view_keys.h"
#include "ui/binders/image_binder.h"
#include "ui/panels/ui_root.h"

namespace Kelvo::Marchfall::UI {
namespace {

class StatPopup : public Dungeon::UnitsTest {
protected:
    StatPopup() {
        addRows<CharacterSkillDisplayInfo>({{.characterId = "knight", .skillIndex = 1, .iconName = "icon_attack"}});
        useGameViews(registry());
        UIRoot::instance().attachUI("UI/CharacterStatUI", CharacterStatUI::instance());
        // Attached as well because the popup's detail button hands the character on to this page.
        UIRoot::instance().attachUI("UI/CharacterDetailUI", CharacterDetailUI::instance());
    }

    static std::string text(std::string_view path, std::string_view key) {
        return CharacterStatUI::instance().add(path).getProperty(key).toText();
    }
};

TEST_F(StatPopup, ASquadShowsItsSoldiersAtTheLeadersStarAndLeadsOnToTheHerosPage) {
    field({"knight", "pikemen"});
    CharacterStatUI::instance().inquire(group(1));
    runFrames();
    EXPECT_EQ(text("health", "count"), "x4");
    EXPECT_EQ(text("classState", "state"), "Melee");
    runSeconds(0.5);
    EXPECT_TRUE(unboundKeysAre("UI/CharacterStatUI", {}));

    // Group 0 is the knight alone, so the count is empty text and not "x1".
    CharacterStatUI::instance().inquire(group(0));
    runFrames();
    EXPECT_EQ(text("health", "count"), "");
    invoke(CharacterStatUI::instance().add("detailButton"), BinderProperty::leftClickCallback);
    EXPECT_EQ(CharacterDetailUI::instance().characterId(), "knight");
    EXPECT_EQ(CharacterDetailUI::instance().getProperty("canvasState").toText(), "tooltip");
}

/// With WIDGET_SHOTS set to a folder, leaves a picture of the popup, in its shipped view, over a fielded squad there.
class StatPopupGallery : public Dungeon::UnitsTest {};

TEST_F(StatPopupGallery, OverASquad) {
    const char* folder = std::getenv("WIDGET_SHOTS");
    if (!folder)
        GTEST_SKIP() << "only takes a picture";
    // This fixture does not share the constructor of StatPopup, so it registers the components and
    // attaches the popup itself.
    registerAudioComponents(registry());
    registerScreenComponents(registry());
    ImageLoader::initialize("", true);
    UIRoot::instance().attachUI("UI/CharacterStatUI", CharacterStatUI::instance());
    field({"pikemen"});
    CharacterStatUI::instance().inquire(group(0));
    runSeconds(1);
    // Draws a frame now, so that the screenshot below holds the popup as it stands after the
    // second has run.
    Engine::Application::instance().drawNow();
    const auto size = host().screenSize();
    Files::writeText(Paths::join(folder, "character_stat.png"),
                     Engine::encodePng(Engine::Renderer::instance().screenshot(size.x, size.y)));
}

} // namespace
} // namespace Kelvo::Marchfall::UI
