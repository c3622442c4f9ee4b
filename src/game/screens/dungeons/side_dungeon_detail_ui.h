/*
 * Declares a singleton panel whose setters each redraw one part of the screen, along with the
 * parameter that opens it and the rows it lists. The elements are references filled by member
 * initialisers, so they are created in the order of declaration, and an element nested in another
 * has to come after it. Beside them the panel keeps what must survive between calls: the group,
 * the level shown, the watchers of its costs, the callback and the state of the back button.
 */
#pragma once

#include "core/state_param.h"
#include "core/values/pair.h"
#include "game/features/dungeons/side_dungeon_levels.h"
#include "game/features/heroes/character_item.h"
#include "game/info/namespaces.h"
#include "game/screens/dungeons/dungeon_list.h"
#include "game/screens/widgets/advertisement_buttons.h"
#include "game/screens/widgets/character_elements.h"
#include "game/screens/widgets/dropdowns.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/skill_section.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/core/sequence.h"
#include "ui/elements/display.h"
#include "ui/elements/state.h"
#include "ui/panels/panel.h"

#include <boost/describe/enum.hpp>

namespace ZuGameEngine {
// Used here only by pointer and reference, so the header does without the full record.
struct MissionInfo;
} // namespace ZuGameEngine

namespace Kelvo::Marchfall::Info {
struct SideDungeonBonusEffectInfo;
struct SideDungeonInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::UI {

/// One side dungeon: its levels to browse (up to the highest one open), each with its boss, bonus, rewards and keys;
/// the formation page to fight with; the heroes that raise its rewards; and the ways in: enter, watch a video for a
/// key, sweep the highest cleared level, or claim the first-clear rewards. Arrows step to the group's other dungeons.
class SideDungeonDetailUI final : public UIPanelElement {
public:
    static SideDungeonDetailUI& instance();
    static bool hasInstance();
    SideDungeonDetailUI(const SideDungeonDetailUI&) = delete;
    SideDungeonDetailUI& operator=(const SideDungeonDetailUI&) = delete;

    // Which of the two ways in is offered. `enter` also covers a level that is refused for more
    // than its costs; the enter button is then not interactable.
    enum class State : std::uint8_t { enter, ad };
    // The names are listed by hand, so a new state has to be added both here and in the enum.
    BOOST_DESCRIBE_NESTED_ENUM(State, enter, ad)

    static constexpr std::string_view titleLabel = "title";
    static constexpr std::string_view monsterNameLabel = "monsterName";
    static constexpr std::string_view monsterPowerLabel = "monsterPower";
    static constexpr std::string_view levelLabel = "level";
    static constexpr std::string_view effectDescriptionLabel = "effectDescription";
    // Set on the video button, not on the screen: videos remaining and their limit, as in 1/3.
    static constexpr std::string_view amountLabel = "amount";
    // Set on the page selection. Pages count from 1.
    static constexpr std::string_view teamLabel = "team";
    static constexpr std::string_view powerLabel = "power";
    // Set on the RewardMultipliers block, and summed over owned heroes only.
    static constexpr std::string_view totalMultiplierLabel = "totalMultiplier";

    /// The open dungeons of one group, and the one shown.
    struct Param : StateParamOf<Param> {
        // The parameter `infos` hides the member and has been moved from by the time `info` is
        // set, hence this->infos. An index outside the list, a negative one included, makes at()
        // throw std::out_of_range.
        Param(std::vector<const SideDungeonInfo*> infos, int index)
            : infos(std::move(infos)), index(index), info(this->infos.at(static_cast<std::size_t>(index))) {}

        // Has to stay declared ahead of `info`, whose initialiser reads it: members are
        // initialised in the order of declaration, whatever the constructor lists.
        std::vector<const SideDungeonInfo*> infos;
        int index = 0;
        const SideDungeonInfo* info = nullptr;
    };

    /// A slot of the chosen page: a hero, or an empty place.
    class CharacterElement final : public StateControl<ActiveInactiveState> {
    public:
        // Null makes an empty place.
        explicit CharacterElement(const CharacterItemPtr& character);

    private:
        CharacterItemElement& character = add<CharacterItemElement>("character");
    };

    /// A hero that raises the rewards, with by how much; one not owned shows no share.
    class CharacterRewardMultiplierElement final : public CharacterItemElement {
    public:
        static constexpr std::string_view percentageLabel = "percentage";

        // `percentage` is in hundredths: 25 for a quarter more, not 0.25.
        CharacterRewardMultiplierElement(const CharacterItem& character, float percentage);
        explicit CharacterRewardMultiplierElement(const CharacterInfo& info);
    };

    SideDungeonDetailUI();

    void hidePanel() override;
    /// Told of every change of dungeon, with the new parameter.
    void initializeCallback(std::function<void(const StateParamPtr&)> onChangeDungeonParamCallback);
    // Follows a step to another dungeon while the screen is up, whereas onPanelShown handles the
    // first one and does not run the callback.
    void onChangeDungeon(const std::shared_ptr<Param>& param);

    void setDungeon(const Param& param);
    // A null `mission` is accepted: it is logged and closes the screen. `highest` is the last
    // stage that can be browsed to.
    void setLevel(const SideDungeonInfo& dungeon, const MissionInfo* mission, int highest);
    void setNextDungeonButtons(const std::vector<const SideDungeonInfo*>& infos, int index);
    // `index` counts from 0 and gives the default page, index + 1, when none is stored.
    void setFormation(const std::string& dungeonId, const std::string& formationKey, int index);
    void setRewardMultiplierList(const SideDungeonInfo& dungeon);
    void setBonusEffectDescription(const SideDungeonBonusEffectInfo& effect, const std::vector<StringPair>& modifiers,
                                   const std::vector<std::string>& effects);
    // The click handler keeps references to both records, so neither may be a temporary.
    void setEnterButton(const MissionInfo& mission, const SideDungeonInfo& dungeon);
    void setClearButton(const MissionInfo& mission, const SideDungeonInfo& dungeon);
    void setRewardButton(const std::string& category, const std::string& group, const std::string& dungeonId,
                         int highest);
    // Arms or locks the video button only; the caller switches enterButtonState.
    void setAdvertisement(const SideDungeonInfo& info);

    /// The level shown, for a look from outside.
    const MissionInfo* shownMission() const { return mission; }

private:
    void onPanelShown(const StateParamPtr& param, int prevState) override;
    void setBoss(const Dungeon::SideDungeonLevels::LevelView& level);
    void setBonus(const Dungeon::SideDungeonLevels::LevelView& level);
    void setCosts(const MissionInfo& mission, const SideDungeonInfo& dungeon);
    void setLevelButtons(const SideDungeonInfo& dungeon, const Dungeon::SideDungeonLevels::LevelView& level,
                         int highest);
    // Returns null for a cost that is not a currency.
    std::shared_ptr<DungeonCostElement> createCostElement(const StackableItemPtr& cost);

    UISequence<ButtonElement>& rewardList = add<UISequence<ButtonElement>>("rewardList");
    SkillSectionElement& bossSkill = add<SkillSectionElement>("bossSkill");
    UISequence<DungeonCostElement>& costList = add<UISequence<DungeonCostElement>>("costList");
    ButtonElement& nextButton = add<ButtonElement>("nextButton");
    ButtonElement& previousButton = add<ButtonElement>("previousButton");
    ButtonElement& nextDungeonButton = add<ButtonElement>("nextDungeonButton");
    ButtonElement& previousDungeonButton = add<ButtonElement>("previousDungeonButton");
    ButtonElement& rewardButton = add<ButtonElement>("rewardButton");
    // A child of rewardButton, which therefore has to be declared first.
    NotificationElement& rewardNotification = rewardButton.add<NotificationElement>("rewardNotification");
    ButtonElement& clearButton = add<ButtonElement>("clearButton");
    ModelElement& model = add<ModelElement>("");
    SpriteElement& monsterIcon_bg = add<SpriteElement>("monsterIcon_bg");
    SpriteElement& effectIcon = add<SpriteElement>("effectIcon");
    // Parent of the enter and the video button; its state tells which of them is offered.
    StateControl<State>& enterButtonState = add<StateControl<State>>("enterButtonState");
    ButtonElement& enterButton = enterButtonState.add<ButtonElement>("enterButton");
    AdvertisementButtonElement& watchAdButton = enterButtonState.add<AdvertisementButtonElement>("watchAdButton");
    NotificationElement& adNotification = watchAdButton.add<NotificationElement>("notification");
    UISequence<CharacterElement>& characterList = add<UISequence<CharacterElement>>("characterList");
    FormationPageSelectionElement& pageSelection = add<FormationPageSelectionElement>("pageSelection");
    // Enabled only while a page is being selected, so that a click on it can end the selection.
    ButtonElement& pageBlocker = add<ButtonElement>("pageBlocker");
    ButtonElement& formationButton = add<ButtonElement>("formationButton");
    StateControl<std::string>& dungeonIdState = add<StateControl<std::string>>("dungeonIdState");
    UIElement& RewardMultipliers = add<UIElement>("RewardMultipliers");
    UISequence<CharacterRewardMultiplierElement>& multiplierCharacterList =
        RewardMultipliers.add<UISequence<CharacterRewardMultiplierElement>>("multiplierCharacterList");

    // Empty until the first setDungeon and not cleared on hiding, because hidePanel needs it even
    // on a second call.
    std::string dungeonGroup;
    // Points to a record the screen does not own. Null before the first level and after a failed
    // setLevel.
    const MissionInfo* mission = nullptr;
    // Emptied by setLevel before setCosts fills it again, and by hidePanel.
    RegistrationGroup costsRegs;
    std::function<void(const StateParamPtr&)> onChangeDungeonParamCallback;
    // Pairs each registration with one removal, however often the panel is shown or hidden in a
    // row.
    bool backButtonRegistered = false;
};

} // namespace Kelvo::Marchfall::UI
