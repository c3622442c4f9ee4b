#pragma once

#include "core/observable/fwd.h"
#include "framework/economy/reward_data.h"
#include "framework/economy/stackable_item.h"
#include "game/features/heroes/character_item.h"
#include "game/screens/widgets/character_elements.h"
#include "game/screens/widgets/item_elements.h"
#include "game/screens/widgets/one_a_frame.h"
#include "game/screens/widgets/stat_panels.h"
#include "ui/core/sequence.h"
#include "ui/elements/state.h"
#include "ui/panels/request_popup.h"

namespace Kelvo::Marchfall::UI {

/// One hero before and after it gained a star: its stars, stats and, for a squad that grew, its soldiers.
class CharacterAdvanceResultUI final : public AnimatedPopupPanelElement {
public:
    static CharacterAdvanceResultUI& instance();
    static bool hasInstance();
    CharacterAdvanceResultUI(const CharacterAdvanceResultUI&) = delete;
    CharacterAdvanceResultUI& operator=(const CharacterAdvanceResultUI&) = delete;
    CharacterAdvanceResultUI() = default;

    void inquire(const CharacterItem& newCharacter, const CharacterItem& oldCharacter);

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;

    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    CharacterItemElement& character = add<CharacterItemElement>("character");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    StateControl<int>& oldStar = add<StateControl<int>>("oldStar");
    StateControl<int>& newStar = add<StateControl<int>>("newStar");
    StatInfoElement& oldStat = add<StatInfoElement>("oldStat");
    StatInfoElement& newStat = add<StatInfoElement>("newStat");
    StateControl<CharacterType>& type = add<StateControl<CharacterType>>("type");
};

/// The heroes that one tap on "advance all" raised by a star, in the order they were raised.
class CharacterAdvanceAllResultUI final : public AnimatedPopupPanelElement {
public:
    static CharacterAdvanceAllResultUI& instance();
    static bool hasInstance();
    CharacterAdvanceAllResultUI(const CharacterAdvanceAllResultUI&) = delete;
    CharacterAdvanceAllResultUI& operator=(const CharacterAdvanceAllResultUI&) = delete;

    CharacterAdvanceAllResultUI();

    /// The rows are made once the view is there: on the first tap it is still loading, and that frame has enough to
    /// do. The window's worth of them come in the frame it opens, and the others one a frame after it.
    void inquire(const std::vector<CharacterItemPtr>& characters);

    /// Rows made in the frame the list opens: its window shows three rows of three cells at the top.
    static constexpr std::size_t rowsShownAtOnce = 9;

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;

    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    std::optional<std::vector<CharacterItemPtr>> toShow;
    std::vector<CharacterItemPtr> shownLater; // after the window's worth, in order
    OneAFrame laterRows;
    MutableSeqPtr<CharacterItemPtr> characterSeq;
    UISequence<CharacterItemElement>& characterList = add<UISequence<CharacterItemElement>>("");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
};

/// Asks before a hero goes back to its first level: what the reset costs, beside what the player owns of it, and the
/// refund of every level. It answers true only for a reset that the player can pay for.
class CharacterResetLevelUI final : public AsyncRequestAnimatedPopupPanelElement<bool> {
public:
    static CharacterResetLevelUI& instance();
    static bool hasInstance();
    CharacterResetLevelUI(const CharacterResetLevelUI&) = delete;
    CharacterResetLevelUI& operator=(const CharacterResetLevelUI&) = delete;
    CharacterResetLevelUI() = default;

    static constexpr std::string_view ownedLabel = "owned";

    /// Shows what resetting the hero takes and gives; its confirm button follows the reset's quote.
    Future<bool> inquire(const std::string& characterId);

private:
    void confirm();

    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hideAndResolve(false); });
    ButtonElement& confirmButton = add<ButtonElement>("confirmButton", [this] { confirm(); });
    UISequence<CurrencyOrGameItemElement>& costList = add<UISequence<CurrencyOrGameItemElement>>("costList");
    UISequence<CurrencyOrGameItemElement>& rewardList = add<UISequence<CurrencyOrGameItemElement>>("rewardList");
    std::string characterId;
    Registration reg;
};

} // namespace Kelvo::Marchfall::UI
