#pragma once

#include "core/singleton.h"
#include "framework/conditions/fwd.h"
#include "game/features/heroes/character_item.h"
#include "game/screens/heroes/character_pager.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/elements/display.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

namespace Kelvo::Marchfall::UI {

class CharacterVoiceButtonElement;
class NotificationButtonElement;
class SkillSectionElement;
class StatInfoElement;
class UpgradeCostButtonElement;

/// A hero's page: figure, stats and skills, and for an owned hero the buttons that level, advance and reset it. It
/// follows the hero while it is shown. A request has no answer: every way of closing aborts it.
class CharacterDetailUI final : public AsyncRequestAnimatedPopupPanelElement<bool>,
                                public Singleton<CharacterDetailUI> {
public:
    enum class State : std::uint8_t { Normal, Preview };
    BOOST_DESCRIBE_NESTED_ENUM(State, Normal, Preview)
    enum class DetailState : std::uint8_t { Portrait, Detail };
    BOOST_DESCRIBE_NESTED_ENUM(DetailState, Portrait, Detail)

    static constexpr std::string_view CANVAS_STATE_INSPECT = "inspect";
    static constexpr std::string_view CANVAS_STATE_TOOLTIP = "tooltip";

    CharacterDetailUI();

    /// In the frame that it last had.
    Future<bool> inquire(const std::string& characterId);
    /// As a page inside the menu frame.
    Future<bool> inspect(const std::string& characterId);
    /// With arrows that lead through the list. The index is negative for a hero who is not in it.
    Future<bool> inspect(std::vector<std::string> characterList, int index, const std::string& characterId);
    /// Above other popups.
    Future<bool> inquireTooltip(const std::string& characterId);
    void abortIfShown();

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void _hidePanel() override;

    Future<bool> open(CharacterPager heroes);
    const std::string& turn(CharacterPager::Direction direction);
    void setCharacter();
    void refresh();
    void showCharacter(const CharacterItem& hero, bool isOwned);
    void showStats(const CharacterItem& hero, bool isOwned);
    void setLevelUpButton(const CharacterItem& hero);
    void setAdvanceButton(const CharacterItem& hero);
    void setAccessoryButton();
    void setDetailState(DetailState detailState);

    void levelUp();
    void startLevelUpHold();
    void advance();
    void askToResetLevel();
    void openStory();
    void openAccessories();

    CanvasElement& canvas = add<CanvasElement>("");
    StateControl<State>& state = add<StateControl<State>>("");
    SpriteElement& background = add<SpriteElement>("background");
    ModelElement& model = add<ModelElement>("");
    SpriteElement& affiliation = add<SpriteElement>("affiliation");
    StateControl<int>& star = add<StateControl<int>>("star");
    StateControl<int>& rarity = add<StateControl<int>>("rarity");
    StateControl<CharacterType>& type = add<StateControl<CharacterType>>("type");
    StateControl<CharacterClass>& characterClass = add<StateControl<CharacterClass>>("characterClass");
    StateButtonElement<DetailState>& detailButton = add<StateButtonElement<DetailState>>("detailButton");
    ButtonElement& nextButton = add<ButtonElement>("nextButton");
    ButtonElement& previousButton = add<ButtonElement>("previousButton");
    ButtonElement& resetButton = add<ButtonElement>("resetButton");
    ParticleSystemElement& particleSystem = add<ParticleSystemElement>("");
    AudioElement& audio = add<AudioElement>("");
    StatInfoElement& detailStat;
    SkillSectionElement& skillSection;
    UpgradeCostButtonElement& advanceButton;
    UpgradeCostButtonElement& levelUpButton;
    ButtonUpDownElement& levelUpButtonUpDown;
    NotificationButtonElement& accessoryButton;
    NotificationButtonElement& storyButton;
    CharacterVoiceButtonElement& voiceButton;

    CharacterPager pager;
    Registration levelUpHold;
    RegistrationGroup characterRegs;
    Registration accessoryConditionReg;
};

} // namespace Kelvo::Marchfall::UI
