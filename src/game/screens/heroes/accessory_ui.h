#pragma once

#include "core/events/registration.h"
#include "game/features/accessories/accessory_item.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/states.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/core/sequence.h"
#include "ui/elements/display.h"
#include "ui/elements/selection.h"
#include "ui/elements/state.h"
#include "ui/panels/panel.h"

namespace Kelvo::Marchfall::UI {

/// One accessory slot of a hero: unlocked with its level, or locked until the hero's star reaches it. It follows its
/// accessory while it lives.
class AccessoryElement : public ButtonElement, public ISelectableElement {
public:
    enum class AccessoryState : std::uint8_t { Unlocked, Locked };
    BOOST_DESCRIBE_NESTED_ENUM(AccessoryState, Unlocked, Locked)

    static constexpr std::string_view levelLabel = "level";

    explicit AccessoryElement(const AccessoryItem& item);
    explicit AccessoryElement(const AccessoryInfo& info);

    void setAccessory(const AccessoryItem& item);
    const std::string& accessoryType() const { return accessoryType_; }
    bool isSelected() const override { return select.enabled(); }
    void setSelected(bool value) override { select.setEnabled(value); }
    void setLevelUpEffect(bool value) { levelUpVFX.setEnabled(value); }

private:
    StateControl<AccessoryState>& item = add<StateControl<AccessoryState>>("item");
    SpriteElement& icon = item.add<SpriteElement>("icon");
    StateControl<int>& background = item.add<StateControl<int>>("background");
    UIElement& select = add<UIElement>("select");
    UIElement& level = add<UIElement>("level");
    NotificationElement& notification = add<NotificationElement>("notification");
    UIElement& levelUpVFX = add<UIElement>("levelUpVFX");
    std::string accessoryType_;
    Registration reg;
};

/// A hero's accessories: a slot for each kind, and the chosen one's level, bonus now and after the next level, and its
/// upgrade. Its arrows step through the heroes of the page that opened it, without closing.
class AccessoryUI final : public PopupPanelElement {
public:
    static AccessoryUI& instance();
    static bool hasInstance();
    AccessoryUI(const AccessoryUI&) = delete;
    AccessoryUI& operator=(const AccessoryUI&) = delete;

    using HeroTurn = std::function<std::string()>;

    static constexpr std::string_view titleLabel = "title";
    static constexpr std::string_view levelLabel = "level";
    static constexpr std::string_view costLabel = "cost";
    static constexpr std::string_view statLabel = "stat";
    static constexpr std::string_view currentStatLabel = "currentStat";
    static constexpr std::string_view upgradedStatLabel = "upgradedStat";

    AccessoryUI();

    void inquire(const std::string& characterId);
    /// With arrows; each function turns the page that opened this one and tells the hero it shows now.
    void inquire(HeroTurn onNextClick, HeroTurn onPreviousClick, const std::string& characterId);
    void updateArrowButtons(HeroTurn onNextClick, HeroTurn onPreviousClick);
    void hidePanel() override;

    /// The bonus of a level: the second argument of its command, such as 0.05 in "PercentAddMaxHealth(ring,0.05)".
    static std::optional<double> tryGetStat(std::string_view buff);

private:
    void setAccessoryList(const std::string& characterId);
    void setAccessory(const AccessoryItem& item);
    void setAccessory(const AccessoryInfo& info);
    void upgrade(const std::string& templateId);
    void setCharacterBaseVFX(const std::string& characterId);
    void setArrows(bool enabled);

    ModelElement& model = add<ModelElement>("");
    UIKeyedSequence<AccessoryElement>& list;
    StateControl<UpgradeState>& effect = add<StateControl<UpgradeState>>("effect");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& helpButton = add<ButtonElement>("helpButton");
    ButtonElement& upgradeButton = add<ButtonElement>("upgradeButton");
    ButtonElement& leftButton = add<ButtonElement>("leftButton");
    ButtonElement& rightButton = add<ButtonElement>("rightButton");
    StateControl<int>& characterBaseVFX = add<StateControl<int>>("characterBaseVFX");
    UIElement& costIcon = add<UIElement>("costIcon");

    Registration reg;
    HeroTurn onNextClick;
    HeroTurn onPreviousClick;
    std::function<void(bool)> levelUpCallback;
    SelectionToggler<AccessoryElement> selectionToggler;
};

} // namespace Kelvo::Marchfall::UI
