#pragma once

#include "game/features/traits/trait_helper.h"
#include "game/screens/widgets/cost_buttons.h"
#include "ui/core/sequence.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/panels/request_popup.h"

namespace Kelvo::Marchfall::UI {

/// One line of what levels of a trait add up to: the kind of bonus and its summed value.
class TraitEffectElement final : public UIElement {
public:
    static constexpr std::string_view displayNameLabel = "displayName";
    static constexpr std::string_view valueLabel = "value";

    explicit TraitEffectElement(const TraitHelper::TraitActionData& data);
};

/// Asks before a trait is raised by several levels at once, with what they add and what they cost together.
class TraitUpgradeConfirmUI final : public AsyncRequestAnimatedPopupPanelElement<bool> {
public:
    static TraitUpgradeConfirmUI& instance();
    static bool hasInstance();
    TraitUpgradeConfirmUI(const TraitUpgradeConfirmUI&) = delete;
    TraitUpgradeConfirmUI& operator=(const TraitUpgradeConfirmUI&) = delete;
    TraitUpgradeConfirmUI() = default;

    static constexpr std::string_view displayNameLabel = "displayName";

    /// True once the player buys; false at once, showing nothing, for a trait without a record.
    Future<bool> inquire(const std::string& traitId, int increaseLevel);
    const UISequence<TraitEffectElement>& effects() const { return effectList; }

private:
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    CurrencyCostButtonElement& upgradeButton = add<CurrencyCostButtonElement>("");
    UISequence<TraitEffectElement>& effectList = add<UISequence<TraitEffectElement>>("");
};

/// What a trait gained: the new level's icon and words after one level, the merged bonuses after several.
class TraitUpgradeResultUI final : public AnimatedPopupPanelElement {
public:
    static TraitUpgradeResultUI& instance();
    static bool hasInstance();
    TraitUpgradeResultUI(const TraitUpgradeResultUI&) = delete;
    TraitUpgradeResultUI& operator=(const TraitUpgradeResultUI&) = delete;
    TraitUpgradeResultUI() = default;

    static constexpr std::string_view unlockTypeStateSingle = "Single";
    static constexpr std::string_view unlockTypeStateMultiple = "Multiple";
    static constexpr std::string_view descriptionLabel = "description";
    static constexpr std::string_view displayNameLabel = "displayName";

    void inquire(const std::string& traitId, int oldLevel, int newLevel);
    const UISequence<TraitEffectElement>& effects() const { return effectList; }

private:
    void showSingleUpgrade(const std::string& traitId, int unlockLevel);
    void showMultipleUpgrade(const std::string& traitId, int startUnlockLevel, int endUnlockLevel);

    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    StateControl<std::string>& form = add<StateControl<std::string>>("");
    SpriteElement& icon = add<SpriteElement>("");
    UISequence<TraitEffectElement>& effectList = add<UISequence<TraitEffectElement>>("");
};

} // namespace Kelvo::Marchfall::UI
