#pragma once

#include "core/observable/fwd.h"
#include "game/features/pets/pet_item.h"
#include "game/screens/widgets/one_a_frame.h"
#include "ui/core/sequence.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

#include <optional>
#include <vector>

namespace Kelvo::Marchfall::UI {

class PetItemElement;

/// What one star advance did: the stars before and after, and how the pet's collection effect grew.
class PetAdvanceResultUI final : public AnimatedPopupPanelElement {
public:
    static PetAdvanceResultUI& instance();
    static bool hasInstance();
    PetAdvanceResultUI(const PetAdvanceResultUI&) = delete;
    PetAdvanceResultUI& operator=(const PetAdvanceResultUI&) = delete;

    /// One stat of the collection effect, before and after. Left blank, and logged, when the two differ in kind.
    class CollectionEffectItem final : public UIElement {
    public:
        static constexpr std::string_view actionTypeLabel = "actionType";
        static constexpr std::string_view newStat = "newStat";
        static constexpr std::string_view oldStat = "oldStat";

        CollectionEffectItem(const std::string& newAction, const std::string& oldAction);
    };

    PetAdvanceResultUI();

    /// The pet as it is after the advance.
    void inquire(const PetItem& newPet);
    /// The actions of the effect at this star beside those at the star before, by position of the new list.
    static std::optional<std::vector<std::pair<std::string, std::string>>> tryGetNewOldAction(const std::string& petId,
                                                                                              int level, int starLevel);

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;

    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    StateControl<int>& oldStar = add<StateControl<int>>("oldStar");
    StateControl<int>& newStar = add<StateControl<int>>("newStar");
    PetItemElement& pet;
    UISequence<CollectionEffectItem>& effectList = add<UISequence<CollectionEffectItem>>("");
};

/// The pets that one tap of "advance all" raised, in the order they were advanced.
class PetAdvanceAllResultUI final : public AnimatedPopupPanelElement {
public:
    static PetAdvanceAllResultUI& instance();
    static bool hasInstance();
    PetAdvanceAllResultUI(const PetAdvanceAllResultUI&) = delete;
    PetAdvanceAllResultUI& operator=(const PetAdvanceAllResultUI&) = delete;

    PetAdvanceAllResultUI();

    /// The rows are made once the view is there: on the first tap it is still loading, and that frame has enough to
    /// do. The window's worth of them come in the frame it opens, and the others one a frame after it.
    void inquire(const std::vector<PetItemPtr>& pets);

    /// Rows made in the frame the list opens: its window shows three rows of three cells at the top.
    static constexpr std::size_t rowsShownAtOnce = 9;

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;

    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    std::optional<std::vector<PetItemPtr>> toShow;
    std::vector<PetItemPtr> shownLater; // after the window's worth, in order
    OneAFrame laterRows;
    MutableSeqPtr<PetItemPtr> characterSeq;
    UISequence<PetItemElement>& characterList;
};

/// The collection effects of all owned pets added up, one line a stat. It follows them while the game runs.
class PetCollectionEffectUI final : public AnimatedPopupPanelElement {
public:
    static PetCollectionEffectUI& instance();
    static bool hasInstance();
    PetCollectionEffectUI(const PetCollectionEffectUI&) = delete;
    PetCollectionEffectUI& operator=(const PetCollectionEffectUI&) = delete;

    class CollectionEffectItem final : public UIElement {
    public:
        static constexpr std::string_view actionTypeLabel = "actionType";
        static constexpr std::string_view value = "value";

        CollectionEffectItem(const std::string& actionType, float sum);
    };

    PetCollectionEffectUI();

    void inquire() { showPanel(); }

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;

    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    UISequence<CollectionEffectItem>& effectList = add<UISequence<CollectionEffectItem>>("");
    UIElement& emptyText = add<UIElement>("emptyText");
    Registration emptyReg;
};

} // namespace Kelvo::Marchfall::UI
