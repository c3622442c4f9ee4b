#pragma once

#include "core/events/registration.h"
#include "framework/conditions/fwd.h"
#include "game/features/heroes/character_item.h"
#include "game/screens/heroes/character_pager.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/core/sub_element.h"
#include "ui/elements/display.h"
#include "ui/elements/state.h"
#include "ui/panels/request_popup.h"

namespace Kelvo::Marchfall::UI {

class CharacterVoiceButtonElement;
class NotificationButtonElement;
class SkillSectionElement;
class StatInfoElement;
class UpgradeCostButtonElement;

/// A hero's page: figure, stats and skills, and for an owned hero the buttons that level, advance and reset it. A hero
/// the player lacks is shown as a preview, without them. It follows the hero while it is shown. A request has no
/// answer: every way of closing aborts it.
///
/// Holding the level-up button levels once after half a second and then twenty times a second, on real time, until the
/// release, a refusal, the last level or the page going away; the release itself levels once more.
class CharacterDetailUI final : public AsyncRequestAnimatedPopupPanelElement<bool> {
public:
    static CharacterDetailUI& instance();
    static bool hasInstance();
    CharacterDetailUI(const CharacterDetailUI&) = delete;
    CharacterDetailUI& operator=(const CharacterDetailUI&) = delete;

    enum class State : std::uint8_t { Normal, Preview };
    BOOST_DESCRIBE_NESTED_ENUM(State, Normal, Preview)
    enum class DetailState : std::uint8_t { Portrait, Detail };
    BOOST_DESCRIBE_NESTED_ENUM(DetailState, Portrait, Detail)

    static constexpr std::string_view displayNameLabel = "displayName";
    static constexpr std::string_view levelLabel = "level";
    static constexpr std::string_view maxLevelLabel = "maxLevel";
    static constexpr std::string_view combatPowerLabel = "combatPower";
    static constexpr std::string_view CANVAS_STATE_INSPECT = "inspect";
    static constexpr std::string_view CANVAS_STATE_TOOLTIP = "tooltip";
    /// The first repeat of a hold, and the time between repeats, in seconds.
    static constexpr double levelUpHoldDelay = 0.5;
    static constexpr double levelUpHoldInterval = 0.05;

    CharacterDetailUI();
    ~CharacterDetailUI() override;

    /// In the frame that it last had.
    Future<bool> inquire(const std::string& characterId);
    /// As a page inside the menu frame.
    Future<bool> inspect(const std::string& characterId);
    /// With arrows that lead through the list. The index is negative for a hero who is not in it; one at or past the
    /// end is an `IndexOutOfRangeException`.
    Future<bool> inspect(std::vector<std::string> characterList, int index, const std::string& characterId);
    /// Above other popups.
    Future<bool> inquireTooltip(const std::string& characterId);
    void abortIfShown();

    /// The hero on show.
    const std::string& characterId() const { return pager.current(); }
    bool isLevelUpHeld() const;

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void _hidePanel() override;

    Future<bool> open(CharacterPager heroes);
    /// Shows the hero that the arrows lead to, and tells its id.
    const std::string& turn(CharacterPager::Direction direction);
    void setArrows();
    void setCharacter();
    void setCharacterItem(const CharacterItem& hero);
    void setCharacterPreview(const std::string& characterId);
    void setCommon(const CharacterInfo& info, const LevelRecord& levelRecord, const LevelRecord& starLevelRecord,
                   bool isOwned);
    void setLevelUpButton(const CharacterItem& hero);
    void setAdvanceButton(const CharacterItem& hero);
    void setAccessoryButton(const std::string& characterId);
    void setDetailState(DetailState detailState);

    void levelUp();
    void startLevelUpHold();
    void cancelLevelUpHold();
    // These and the gear's button open a popup of their own, which a page on its way out leaves unopened: it would
    // stay over the screen behind once the page has gone.
    void advance();
    void askToResetLevel();
    void openStory();

    CanvasElement& canvas = add<CanvasElement>("");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    StateControl<State>& state = add<StateControl<State>>("");
    SubUIKeyedElement<SpriteElement>& portrait = add<SubUIKeyedElement<SpriteElement>>("portrait");
    SpriteElement& background = add<SpriteElement>("background");
    ModelElement& model = add<ModelElement>("");
    SpriteElement& affiliation = add<SpriteElement>("affiliation");
    StateControl<int>& star = add<StateControl<int>>("star");
    StateControl<int>& rarity = add<StateControl<int>>("rarity");
    StateControl<CharacterType>& type = add<StateControl<CharacterType>>("type");
    StateControl<CharacterClass>& characterClass = add<StateControl<CharacterClass>>("characterClass");
    StatInfoElement& detailStat;
    StateButtonElement<DetailState>& detailButton = add<StateButtonElement<DetailState>>("detailButton");
    ButtonElement& nextButton = add<ButtonElement>("nextButton");
    ButtonElement& previousButton = add<ButtonElement>("previousButton");
    ButtonElement& resetButton = add<ButtonElement>("resetButton");
    UpgradeCostButtonElement& advanceButton;
    UpgradeCostButtonElement& levelUpButton;
    ButtonUpDownElement& levelUpButtonUpDown;
    ButtonElement& potentialButton = add<ButtonElement>("potentialButton");
    NotificationButtonElement& accessoryButton;
    ButtonElement& bonusStatsButton = add<ButtonElement>("bonusStatsButton");
    ButtonElement& questionButton = add<ButtonElement>("questionButton");
    ButtonElement& skinButton = add<ButtonElement>("skinButton");
    NotificationButtonElement& storyButton;
    CharacterVoiceButtonElement& voiceButton;
    SkillSectionElement& skillSection;
    ParticleSystemElement& particleSystem = add<ParticleSystemElement>("");
    AudioElement& audio = add<AudioElement>("");

    CharacterPager pager;
    Registration levelUpLongPressCancelAction;
    Registration characterUpdateReg;
    bool isBackRegistered = false; // a show while it is up, or a second hide, must not count twice
    Registration characterStoryReg;
    RegistrationGroup accessoryConditionRegs;
    Registration accessoryReg;
    Registration nameReg;
    Registration affiliationNameReg;
    /// Set only while the arrows page through a list of two or more, which the accessory popup then shares.
    std::function<std::string()> onNextClick;
    std::function<std::string()> onPreviousClick;
};

} // namespace Kelvo::Marchfall::UI
