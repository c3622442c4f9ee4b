// Shows the hero popups that no script reaches on their own, over the shipped tables. With WIDGET_SHOTS set to a
// folder, it leaves pictures there.

#include "core/io/files.h"
#include "engine/host/image_codec.h"
#include "engine/render/renderer.h"
#include "framework/support/player_data_test.h"
#include "game/audio/components.h"
#include "game/features/features.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/components.h"
#include "game/screens/heroes/new_character_ui.h"
#include "ui/binders/image_binder.h"
#include "ui/panels/ui_root.h"

#include <cstdlib>

namespace Kelvo::Marchfall::UI {
namespace {

class HeroPopupGallery : public PlayerDataTest {
protected:
    HeroPopupGallery() {
        registerAudioComponents(registry());
        registerScreenComponents(registry());
        ImageLoader::initialize("", true);
        loadShippedTables();
        registerFeatures();
        onLogIn(initializeControllers);
        logIn();
    }

    void shoot(const std::string& name) { shootScreen("WIDGET_SHOTS", name); }
};

TEST_F(HeroPopupGallery, ARevealAnswersOnceWhenItClosesByItself) {
    UIRoot::instance().attachUI("UI/NewCharacterUI", NewCharacterUI::instance());
    EXPECT_FALSE(NewCharacterUI::instance().inquire("nobody", true).value());

    const Future<bool> answer = NewCharacterUI::instance().inquire("hero_1001", true);
    runSeconds(1);
    shoot("new_character");
    EXPECT_FALSE(answer.isCompleted());
    runSeconds(9.5);
    EXPECT_TRUE(answer.isCompleted() && answer.value());
}

TEST_F(HeroPopupGallery, ARevealShowsTheSpeechPanelOnlyForOneWhoHasAGreeting) {
    UIRoot::instance().attachUI("UI/NewCharacterUI", NewCharacterUI::instance());
    UIElement& words = NewCharacterUI::instance().add("words");

    NewCharacterUI::instance().inquire("hero_1001", true);
    runSeconds(1);
    EXPECT_TRUE(words.enabled());
    EXPECT_EQ(NewCharacterUI::instance().getProperty(NewCharacterUI::greetingsLabel).toText(),
              "Stand close. You will anyway.");
    NewCharacterUI::instance().hidePanel();
    runSeconds(1);

    NewCharacterUI::instance().inquire("squad_2", true);
    runSeconds(1);
    shoot("new_squad");
    EXPECT_FALSE(words.enabled());
    NewCharacterUI::instance().hidePanel();
    runSeconds(1);
}

} // namespace
} // namespace Kelvo::Marchfall::UI
