// Shows the hero popups that no script reaches on their own, over the shipped tables. With WIDGET_SHOTS set to a
// folder, it leaves pictures there.

#include "core/io/files.h"
#include "engine/host/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "framework/player_data/user_data.h"
#include "framework/support/player_data_test.h"
#include "game/audio/components.h"
#include "game/features/features.h"
#include "game/info/support/shipped_tables.h"
#include "game/models/animated_model_controller.h"
#include "game/models/animated_model_studio.h"
#include "game/screens/components.h"
#include "game/screens/heroes/new_character_ui.h"
#include "game/screens/support/view_keys.h"
#include "runtime/pooling/pool_preload.h"
#include "runtime/pooling/template_pool.h"
#include "ui/binders/image_binder.h"
#include "ui/panels/ui_root.h"

#include <cstdlib>

namespace Kelvo::Marchfall::UI {
namespace {

class HeroPopupGallery : public PlayerDataTest {
protected:
    HeroPopupGallery() {
        loadShippedTables();
        useGameViews(registry());
        registerFeatures();
        onLogIn(initializeControllers);
        logIn();
    }

    ~HeroPopupGallery() override { AnimatedModelRenderProperty::resetLoads(); }

    /// The reveal over its view, with the studio that renders the hero's figure, as the game has them.
    void attach() {
        AnimatedModelStudio::setStudioAssetPath("Models/Studio");
        AnimatedModelRenderProperty::setModelLoader([](const std::string& path) {
            return preloadPool<AnimatedModelController>(TemplatePoolManager::instance(), "Studio/" + path, 1)
                .map([](TemplatePool* pool) {
                    return AnimatedModelHandle(&pool->getTemplateInstance<AnimatedModelController>());
                });
        });
        ASSERT_TRUE(await(AnimatedModelStudio::createStudio()));
        UIRoot::instance().attachUI("UI/NewCharacterUI", NewCharacterUI::instance());
        await(UIRoot::instance().loadPanel("UI/NewCharacterUI", true));
    }
    void shoot(const std::string& name) { shootScreen("WIDGET_SHOTS", name); }
};

TEST_F(HeroPopupGallery, ARevealAnswersOnceWhenItClosesByItself) {
    attach();
    EXPECT_FALSE(NewCharacterUI::instance().inquire("nobody", true).value());

    const Future<bool> answer = NewCharacterUI::instance().inquire("hero_1001", true);
    runSeconds(1);
    shoot("new_character");
    const std::vector<std::string> newCharacterKeys = {
        "NewCharacterUI: countdown",
        "NewCharacterUI: countdownEnable",
        "NewCharacterUI: spriteName",
    };
    EXPECT_TRUE(unboundKeysAre("UI/NewCharacterUI", newCharacterKeys));
    EXPECT_FALSE(answer.isCompleted());
    runSeconds(9.5);
    EXPECT_TRUE(answer.isCompleted() && answer.value());
}

// The skip plays a clip of its own: tapped while the reveal still fades in, it must not leave it see-through.
TEST_F(HeroPopupGallery, ASkipDuringTheOpeningShowsTheRevealWhole) {
    attach();
    NewCharacterUI& reveal = NewCharacterUI::instance();
    std::ignore = reveal.inquire("hero_1001", true);
    runFrames(2);
    const auto alpha = [] {
        return UIRoot::instance()
            .findPanel("UI/NewCharacterUI")
            ->sceneObject()
            .getComponent<Engine::CanvasGroup>()
            ->alpha();
    };
    ASSERT_LT(alpha(), 1) << "still fading in";
    const auto skip = [&reveal] { invoke(reveal.add("skipButton"), BinderProperty::leftClickCallback); };
    skip();
    runSeconds(1);
    EXPECT_EQ(alpha(), 1);

    // Tapped as the reveal goes, it leaves the going alone; cut short, the reveal would stay up for good, off the
    // stack.
    reveal.hidePanel();
    skip();
    runSeconds(1);
    EXPECT_FALSE(reveal.enabled());
}

TEST_F(HeroPopupGallery, ARevealShowsTheSpeechPanelOnlyForOneWhoHasAGreeting) {
    attach();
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
    const std::vector<std::string> newCharacterKeys = {
        "NewCharacterUI: countdown",
        "NewCharacterUI: countdownEnable",
        "NewCharacterUI: spriteName",
    };
    EXPECT_TRUE(unboundKeysAre("UI/NewCharacterUI", newCharacterKeys));
    EXPECT_FALSE(words.enabled());
    NewCharacterUI::instance().hidePanel();
    runSeconds(1);
}

} // namespace
} // namespace Kelvo::Marchfall::UI
