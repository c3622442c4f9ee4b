#pragma once

#include "core/events/registration.h"
#include "core/lifetime.h"
#include "framework/economy/reward_data.h"
#include "framework/levels/level_record.h"
#include "game/info/character_type.h"
#include "game/screens/widgets/item_elements.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/anim/animation_elements.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

#include <set>

namespace Kelvo::Marchfall::UI {

class PriorityCostButtonElement;

/// One summon's result, as the gacha screen hands it over.
struct GachaResultParam {
    RewardData rewardData;
    std::set<std::string> newIds;
    std::string pageId;
    bool isSkipAnimation = false;
};

/// Shows what a summon brought: face-down cards that turn one after another (or all at once when the player skips
/// the reveal), with new heroes presented on their own. It offers the page's rolls again, and with its toggle on it
/// repeats the last roll after each result, paying as at the first press, until that currency runs out.
class GachaResultUI final : public AnimatedAsyncPopupPanelElement<GachaResultParam, bool> {
public:
    static GachaResultUI& instance();
    static bool hasInstance();
    GachaResultUI(const GachaResultUI&) = delete;
    GachaResultUI& operator=(const GachaResultUI&) = delete;

    using Param = GachaResultParam;
    enum class State : std::uint8_t { autoGacha, manual, finish };
    BOOST_DESCRIBE_NESTED_ENUM(State, autoGacha, manual, finish)

    static constexpr std::string_view ANIM_SHOW = "show";
    static constexpr std::string_view ANIM_OPEN = "open";
    static constexpr std::string_view ANIM_OPENED = "opened";
    static constexpr std::string_view ANIM_SKIP = "skipAnimation";

    /// Presents one hero, and answers when the player is done with it; at once for an id that is no hero.
    static Future<bool> presentCharacter(const std::string& characterId, bool isNew);

    /// One card.
    class GahcaItemElement final : public GameItemElement {
    public:
        GahcaItemElement(const GameItemPtr& item, std::set<std::string>& newIds);

        bool isNewItem = false;
        std::string itemId;

    private:
        bool isOpening = false; ///< from the start of its "open" clip to its end
        AnimationElement& _animationElement;
        UIElement& cover = add<UIElement>("cover");
        UIElement& newTag = add<UIElement>("newTag");
        UIElement& glow = add<UIElement>("glow");
        StateControl<CharacterType>& characterType = add<StateControl<CharacterType>>("characterType");
        AudioElement& turnSound = add<AudioElement>("turnSound");
    };

    /// The game setting "newCharacterForceDisplayRarity": heroes of this rarity or above are always presented.
    static int newCharacterForceDisplayRarity();

    GachaResultUI();

    /// Shows one result; the answer is true when the player closes it.
    Future<bool> inquire(Param param);

    State state() const { return stateControl.currentState(); }
    bool isAutoOn() const { return autoGachaToggle.currentValue(); }

    void setData(const Param& param) override;
    void showGachaResult(const RewardData& rewardData, std::set<std::string> newIds);
    void gacha(const std::string& pageId, int index, const StackableItemPtr& cost);
    void autoGacha(const std::string& pageId, int index, const StackableItemPtr& cost);
    void stopAutoGacha();
    void gachaFinish();

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void _hidePanel() override;
    /// Hides the summoning screen behind it once it has come in.
    void onAnimFinish(const std::string& animationName) override;
    void onClickClose() override { hideAndResolve(true); }

    void setGachaButtons(const std::string& pageId);
    void revealCards(const GameItemList& cards, std::set<std::string> newIds);
    void onRewardAnimationFinished(const std::string& animationName);
    void openAllCard() { rewardList.setAnimation(ANIM_OPEN); }
    void onGachaCompleted();
    void onGachaStart();
    void setAutoToggle(bool isOn);

    StateControl<State>& stateControl = add<StateControl<State>>("state");
    ButtonElement& stateCloseButton = stateControl.add<ButtonElement>("closeButton");
    UISequence<PriorityCostButtonElement>& gachaButtons;
    ToggleElement& autoGachaToggle = stateControl.add<ToggleElement>("autoGachaToggle");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    AnimatedItemSequence<GahcaItemElement>& rewardList = add<AnimatedItemSequence<GahcaItemElement>>("");
    MutableSeqPtr<GameItemPtr> rewardSeq;
    bool isSkipAnimation_ = false;
    bool isRevealing = false; ///< from the cards' arrival to the result's completion
    std::function<void()> autoGachaAction;
    Registration repeatTask;
    bool isBackRegistered = false; ///< with the menu frame's back button, while shown
    Lifetime roll;
    Lifetime shownRoll; ///< a roll of the popup's own buttons, until its cards show at the next step
    Lifetime presenting;
    Lifetime levelsTold; ///< a repeat that waits for the rises of a level to be closed
    Registration modelsAhead;
};

/// Announces each level that a gacha group has reached, after the result that reached it.
class UnlockGachaLevelUI final : public AnimatedAsyncPopupPanelElement<std::pair<std::string, LevelRecord>, bool> {
public:
    static UnlockGachaLevelUI& instance();
    static bool hasInstance();
    UnlockGachaLevelUI(const UnlockGachaLevelUI&) = delete;
    UnlockGachaLevelUI& operator=(const UnlockGachaLevelUI&) = delete;

    static constexpr std::string_view titleLabel = "title";

    UnlockGachaLevelUI();
    /// Shows the rises since the last call, the latest first. Completes once the popup has gone, however its rises
    /// were closed; at once when it is not up.
    Future<> inquire();

private:
    void setData(const std::pair<std::string, LevelRecord>& request) override;
    void onClickClose() override { hideAndResolve(true); }
    void _hidePanel() override;
    /// It tells of the result behind it, which stays in sight: covered, it would leave the battle to show through, as
    /// the summoning screen is out of sight behind the result.
    bool coversPopupsBehind() const override { return false; }

    StateControl<std::string>& gachaState = add<StateControl<std::string>>("");
    StateControl<int>& level = add<StateControl<int>>("level");
    std::vector<std::string> pending;
    std::shared_ptr<const Promise<>> closed; ///< while the popup is up with rises asked by `inquire`
    Registration reg;
};

} // namespace Kelvo::Marchfall::UI
