#pragma once

#include "core/events/fwd.h"
#include "core/observable/fwd.h"
#include "core/observable/mutable_single_seq.h"
#include "game/features/influence/influence_controller.h"
#include "game/screens/states/screen_state.h"
#include "game/screens/widgets/currency_elements.h"
#include "game/screens/widgets/states.h"
#include "game/screens/widgets/tabs.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/anim/animation_elements.h"
#include "ui/core/sequence.h"
#include "ui/elements/bars.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/panels/panel.h"

namespace Kelvo::Marchfall::UI {

template <class T>
class SelectionBarElement;

/// Influence: one button per stat that buys its levels, a tier at a time. Earlier tiers can be paged back to and show
/// as completed; a bar of tabs chooses how many levels a press buys, and holding a button keeps buying while it can.
class InfluenceUI final : public UIPanelElement {
public:
    static InfluenceUI& instance();
    static bool hasInstance();
    InfluenceUI(const InfluenceUI&) = delete;
    InfluenceUI& operator=(const InfluenceUI&) = delete;

    /// One stat's button: its level, what it adds, and the price of the next press.
    class InfluenceButtonElement final : public ButtonUpDownElement {
    public:
        static constexpr std::string_view levelLabel = "level";
        static constexpr std::string_view modifierLabel = "modifier";

        explicit InfluenceButtonElement(InfluenceType type);

        /// Follows the record's level and the multiplier's price.
        void setRecord(const InfluenceRecord& record, const MutableSingleSeqPtr<int>& levelIncVar);
        /// A completed tier: its top level, all it added, and nothing more to buy.
        void setInfo(const InfluenceInfo& info);
        void setCost(const InfluenceRecord& record, int levelInc);
        void emitParticles();

        const InfluenceType type;
        UpgradeState upgradeState() const { return state.currentState(); }

    private:
        StateControl<UpgradeState>& state = add<StateControl<UpgradeState>>("");
        StateControl<std::string>& typeState = add<StateControl<std::string>>("typeState");
        CurrencyElement& currency = add<CurrencyElement>("");
        ParticleSystemElement& particleSystem = add<ParticleSystemElement>("");
        AudioElement& audio = add<AudioElement>("");
        Registration onLevelIncChangeReg;
        Registration onCostEnoughReg;
    };

    static constexpr std::string_view ANIM_TRIGGER = "trigger";
    static constexpr std::string_view tierLabel = "tier";
    static constexpr double holdDelay = 0.5;
    static constexpr double holdInterval = 0.05;

    InfluenceUI();

    void hidePanel() override;
    void setOnCloseButtonClicked(Action callback) { closeButton.setLeftClick(std::move(callback)); }

    void setTier(int tier);
    void setCurrentTier();
    void setCompletedTier(const InfluenceInfo& info);
    void onInfluenceButtonClicked(InfluenceType type);
    void onInfluenceButtonDown(InfluenceType type);

    int shownTier() const { return shownTier_; }
    int levelsPerPress() const { return levelIncVar->contentOr(1); }
    std::shared_ptr<InfluenceButtonElement> button(InfluenceType type) const;
    bool isHeld() const { return static_cast<bool>(upgradeLongPressCancelAction); }
    /// The tab of a step, or null.
    std::shared_ptr<TabButtonElement> tab(int step) const;

    /// Of the tier table, read when the screen is made.
    int minTier() const { return minTier_; }
    int maxTier() const { return maxTier_; }

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void onClickTab(int value);
    void startHold(InfluenceType type);
    void cancelHold() { upgradeLongPressCancelAction = {}; }
    void releaseTierRegistrations();

    AnimationElement& animation = add<AnimationElement>("");
    ButtonElement& closeButton = add<ButtonElement>("closeButton");
    ButtonElement& previousButton = add<ButtonElement>("previousButton");
    ButtonElement& nextButton = add<ButtonElement>("nextButton");
    ButtonElement& helpButton = add<ButtonElement>("helpButton");
    SimpleBar& progressBar = add<SimpleBar>("progressBar");
    MutableSingleSeqPtr<int> levelIncVar;
    SelectionBarElement<int>& levelUpSelection;
    KeyedSetPtr<InfluenceType, std::shared_ptr<InfluenceButtonElement>> influenceSet;
    UISequence<InfluenceButtonElement>& influenceList = add<UISequence<InfluenceButtonElement>>("");
    SingleSeqPtr<int> totalLevelSumSeq;
    SingleSeqPtr<int> currentLevelSumSeq;
    Registration totalProgressReg, currentProgressReg, onRecordUpdateReg;
    Registration onTierUpdateReg;
    Registration showTabTask;
    Registration upgradeLongPressCancelAction; ///< the running hold
    int shownTier_ = 0;
    int minTier_ = 0;
    int maxTier_ = 0;
};

/// The influence screen. It lies over the lower half of the battle, and its close button and the back key go home.
class InfluenceState final : public ScreenState<GameStateID::UI_Influence, InfluenceUI> {
public:
    static void initializeUI();
    void physicalBackButton() override { goHome(); }

protected:
    OverlayOption overlay() const override { return OverlayOption::HalfScreen; }
};

} // namespace Kelvo::Marchfall::UI
