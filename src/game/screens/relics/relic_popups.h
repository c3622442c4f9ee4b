#pragma once

#include "core/observable/fwd.h"
#include "game/features/relics/relic_controller.h"
#include "ui/core/sequence.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/panels/request_popup.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall::UI {

/// A relic's icon in the frame of its rarity.
class RelicIconElement : public StateControl<int> {
public:
    void setIcon(const RelicInfo& info);

private:
    SpriteElement& icon = add<SpriteElement>("");
};

/// The chance of each relic that one summon of a summon level can bring. Every relic not yet at its last level is
/// equally likely; levels below the present one, and those whose relics are all complete, have nothing left to give.
class RelicDropRateUI final : public AnimatedPopupPanelElement {
public:
    static RelicDropRateUI& instance();
    static bool hasInstance();
    RelicDropRateUI(const RelicDropRateUI&) = delete;
    RelicDropRateUI& operator=(const RelicDropRateUI&) = delete;

    static constexpr std::string_view summonLevelLabel = "summonRarity";

    class GachaDropRateUI_ItemElement final : public StateControl<int> {
    public:
        static constexpr std::string_view dropRateLabel = "dropRate";

        GachaDropRateUI_ItemElement(const RelicInfo& info, float chance);

    private:
        SpriteElement& icon = add<SpriteElement>("");
    };

    RelicDropRateUI();

    /// Nothing happens for a rarity without relics.
    void inquire(int rarity);
    void hidePanel() override;
    /// The rarity shown, or the last one.
    int shownRarity() const { return rarity; }
    std::vector<std::shared_ptr<GachaDropRateUI_ItemElement>> shownRates() const { return list.items(); }

private:
    void setDropInfo(int shown);

    ButtonElement& clostButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    UIElement& emptyLabel = add<UIElement>("emptyLabel");
    ButtonElement& previousLevelButton = add<ButtonElement>("previousLevelButton");
    ButtonElement& nextLevelButton = add<ButtonElement>("nextLevelButton");
    UISequence<GachaDropRateUI_ItemElement>& list = add<UISequence<GachaDropRateUI_ItemElement>>("");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    int rarity = 0;
};

/// Tells that the summon has moved on to a higher level.
class RelicSummonLevelUpUI final : public AnimatedPopupPanelElement {
public:
    static RelicSummonLevelUpUI& instance();
    static bool hasInstance();
    RelicSummonLevelUpUI(const RelicSummonLevelUpUI&) = delete;
    RelicSummonLevelUpUI& operator=(const RelicSummonLevelUpUI&) = delete;
    RelicSummonLevelUpUI() = default;

    void inquire(int rarity);

private:
    ButtonElement& closeButton = add<ButtonElement>("", [this] { hidePanel(); });
    StateControl<int>& state = add<StateControl<int>>("");
};

/// What one "level up all" did to each relic that it tried: its levels before and after, and how many of its attempts
/// succeeded. It answers true as it is closed.
class RelicUpgradeResultUI final : public AsyncRequestAnimatedPopupPanelElement<bool> {
public:
    static RelicUpgradeResultUI& instance();
    static bool hasInstance();
    RelicUpgradeResultUI(const RelicUpgradeResultUI&) = delete;
    RelicUpgradeResultUI& operator=(const RelicUpgradeResultUI&) = delete;

    class ResultElement final : public UIElement {
    public:
        static constexpr std::string_view nameLabel = "name";
        static constexpr std::string_view oldLvLabel = "oldLv";
        static constexpr std::string_view newLvLabel = "newLv";
        static constexpr std::string_view successCountLabel = "successCount";
        static constexpr std::string_view totalLabel = "total";

        explicit ResultElement(const RelicLevelUpResult& result);
        ~ResultElement() override;

    private:
        RelicIconElement& relicIcon = add<RelicIconElement>("");
        std::unique_ptr<Registration> languageReg; // by pointer, so that this header needs only the token's name
    };

    RelicUpgradeResultUI();

    Future<bool> inquire(std::vector<RelicLevelUpResult> results);

private:
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hideAndResolve(true); });
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    MutableSeqPtr<RelicLevelUpResult> resultSeq;
    UISequence<ResultElement>& list = add<UISequence<ResultElement>>("");
};

} // namespace Kelvo::Marchfall::UI
