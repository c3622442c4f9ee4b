#pragma once

#include "core/events/registration.h"
#include "game/screens/heroes/character_pager.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/core/sub_element.h"
#include "ui/elements/display.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

namespace Kelvo::Marchfall::UI {

class CharacterVoiceButtonElement;

/// A hero's story, and the reward that reading it pays once. "state" is "active" once the reward is claimed,
/// "inactive" while it waits, and "locked" for a hero the player lacks.
class CharacterStoryUI final : public AnimatedPopupPanelElement {
public:
    static CharacterStoryUI& instance();
    static bool hasInstance();
    CharacterStoryUI(const CharacterStoryUI&) = delete;
    CharacterStoryUI& operator=(const CharacterStoryUI&) = delete;

    static constexpr std::string_view displayNameLabel = "displayName";
    static constexpr std::string_view textLabel = "text";

    CharacterStoryUI();
    ~CharacterStoryUI() override;

    void inquire(const std::string& characterId);
    /// With arrows over the list. The index is negative for a hero who is not in it.
    void inquire(const std::vector<std::string>& characterList, int index, const std::string& characterId);
    void claimReward(const std::string& characterId);
    void hidePanel() override;

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void open(CharacterPager heroes);
    void turn(CharacterPager::Direction direction);
    void setArrows();
    void setCharacter(const std::string& characterId);

    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& leftButton = add<ButtonElement>("leftButton");
    ButtonElement& rightButton = add<ButtonElement>("rightButton");
    StateControl<ActiveInactiveLockState>& state = add<StateControl<ActiveInactiveLockState>>("");
    StateButtonElement<ActiveInactiveState>& contentButton =
        add<StateButtonElement<ActiveInactiveState>>("contentButton");
    SubUIKeyedElement<SpriteElement>& portrait = add<SubUIKeyedElement<SpriteElement>>("portrait");
    UISequence<ButtonElement>& rewardList = add<UISequence<ButtonElement>>("");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    CharacterVoiceButtonElement& voiceButton;

    CharacterPager pager;
    Registration nameReg;
    Registration textReg;
};

} // namespace Kelvo::Marchfall::UI
