#pragma once

#include "core/futures/future_control.h"
#include "game/info/character_type.h"
#include "game/info/namespaces.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/display.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall::Info {
struct CharacterInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::UI {

/// A hero to present, and whether the player has just gained it.
struct CharacterReveal {
    const CharacterInfo* info = nullptr;
    bool isNew = false;
};

/// Presents a hero who has just been summoned, until a tap or for ten seconds.
class NewCharacterUI final : public AnimatedAsyncPopupPanelElement<CharacterReveal, bool> {
public:
    static NewCharacterUI& instance();
    static bool hasInstance();
    NewCharacterUI(const NewCharacterUI&) = delete;
    NewCharacterUI& operator=(const NewCharacterUI&) = delete;
    NewCharacterUI();
    ~NewCharacterUI() override;

    static constexpr std::string_view displayNameLabel = "displayName";
    static constexpr std::string_view greetingsLabel = "greetings";

    /// Answers true when the popup closes, and false at once for an unknown hero.
    Future<bool> inquire(const std::string& characterId, bool isNew);
    void hidePanel() override { hideAndResolve(true); }

private:
    void setData(const CharacterReveal& reveal) override;
    void onClickClose() override { hideAndResolve(true); }
    void _onNextEnquiryShown() override { playOpening(); }
    void cleanUp() override;
    void skip();

    SpriteElement& portrait = add<SpriteElement>("");
    AnimatedModelElement& model = add<AnimatedModelElement>("");
    StateControl<int>& rarity = add<StateControl<int>>("");
    CountdownTimer& timer = add<CountdownTimer>("");
    UIElement& newTag = add<UIElement>("newTag");
    UIElement& words = add<UIElement>("words");
    StateControl<CharacterType>& characterType = add<StateControl<CharacterType>>("characterType");
    ButtonElement& skipButton = add<ButtonElement>("skipButton", [this] { skip(); });
    FutureControl<> voiceLoad;
    // The tokens by pointer, so that this header needs only their names.
    std::unique_ptr<Registration> autoClose;
    std::unique_ptr<Registration> nameReg;
    std::unique_ptr<Registration> greetingsReg;
};

} // namespace Kelvo::Marchfall::UI
