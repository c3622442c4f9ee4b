#pragma once

#include "core/events/registration.h"
#include "core/lifetime.h"
#include "game/features/gacha/gacha_drop_rates.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

#include <limits>
#include <map>

namespace ZuGameEngine {
struct GachaInfo;
}

namespace Kelvo::Marchfall::UI {

/// One rarity of the drop-rate list, with its items. A tap on its heading folds it.
class GachaDropRateUI_PoolElement;

/// What one summon of a page can bring at one level of its group, with the chance of each item for every summon,
/// grouped by rarity, as the gacha feature works them out.
///
/// The items at the top of the list, enough to fill the window, are made at once, in rarity order even where that ends
/// within a rarity; those further down, which the window shows only once it is scrolled, come a few at a time over the
/// frames after it, so that a list of a hundred items does not make the frame that opens it a long one. While the
/// popup's opening clip plays, the whole screen is drawn again each frame; the later items wait for its end, when a
/// frame draws only what changed. Asked again for the page and level that it shows, it keeps what it has made, with
/// every rarity unfolded again.
class GachaDropRateUI final : public AnimatedPopupPanelElement {
public:
    static GachaDropRateUI& instance();
    static bool hasInstance();
    GachaDropRateUI(const GachaDropRateUI&) = delete;
    GachaDropRateUI& operator=(const GachaDropRateUI&) = delete;

    static constexpr std::string_view levelLabel = "level";

    GachaDropRateUI();

    /// At the group's present level, within the levels that have pools. Nothing happens for an unknown page.
    void inquire(const std::string& pageId);
    /// Makes ahead, while the popup is hidden, what `inquire` would show at once, and leaves the rest for the show.
    void prepare(const std::string& pageId);
    void setGachaDropInfo(int level, const GachaInfo& gachaInfo);
    /// A hero's page in place of the rates, with the frame's bar as it is over a full screen; the rates come back as
    /// it closes.
    void showCharacter(const std::string& characterId);
    /// The rates stay away when the hero's page that took their place closes, as when the summoning screen is left.
    void stayHidden() { characterShown.reset(); }

    /// Items made at once, enough to fill the window at the top of the list.
    static constexpr int itemsShownAtOnce = 16;
    /// Frames before the first items left for later, for another level asked for while the popup is up: the ones
    /// after the change draw the pictures of what it showed.
    static constexpr int firstPoolDelay = 3;
    /// Frames that the items left for later wait at most for the end of the opening clip, which is shorter.
    static constexpr int openingDelay = 40;
    /// Items left for later that each frame after those adds.
    static constexpr int itemsPerFrame = 8;

private:
    void onAnimFinish(const std::string& animationName) override;
    /// The list of that level, with the items shown at once; false when it has none.
    bool makeList(int level, const GachaInfo& gachaInfo);
    /// Adds a frame's share of the items still to come, and leaves the rest to the next frame.
    void showMoreItems();
    /// The items left for later begin to come after that many frames.
    void scheduleMoreItems(int frames);

    ButtonElement& clostButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& previousLevelButton = add<ButtonElement>("previousLevelButton");
    ButtonElement& nextLevelButton = add<ButtonElement>("nextLevelButton");
    StateControl<std::string>& gachaState = add<StateControl<std::string>>("");
    UISequence<GachaDropRateUI_PoolElement>& list;
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    std::vector<std::shared_ptr<GachaDropRateUI_PoolElement>> pendingPools; ///< without all their items yet, in order
    Registration pendingTask; // a member, so that the task may capture `this`
    Lifetime characterShown;  ///< while a hero's page is up in place of the rates
    bool isOpening = false;   ///< from the show until its clip ends
    std::string shownPageId;  ///< of the list made, empty for none
    int shownLevel = 0;
};

class GachaDropRateUI_PoolElement final : public UISequence<UIElement> {
public:
    static constexpr std::string_view rateLabel = "rate";
    static constexpr std::string_view dropRateLabel = "dropRate";

    /// Without its items, which `showItems` adds.
    explicit GachaDropRateUI_PoolElement(const GachaDropRates::RarityGroup& group);

    /// Adds at most that many of the items that it does not show yet, highest chance first; answers how many.
    int showItems(int most = std::numeric_limits<int>::max());
    bool showsAllItems() const { return rows->count() == static_cast<int>(drops.size()); }
    void showDetail(bool active) { activeState.setCurrentState(activeIf(active)); }
    void toggleDetail() { showDetail(activeState.currentState() != ActiveInactiveState::active); }
    static std::shared_ptr<UIElement> createElement(const GachaDropRates::ItemDropRate& data);

private:
    StateControl<int>& rarity = add<StateControl<int>>("rarity");
    StateControl<ActiveInactiveState>& activeState = add<StateControl<ActiveInactiveState>>("");
    ButtonElement& button = add<ButtonElement>("", [this] { toggleDetail(); });
    std::vector<GachaDropRates::ItemDropRate> drops; ///< highest chance first
    MutableSeqPtr<std::shared_ptr<UIElement>> rows = MutableSeq<std::shared_ptr<UIElement>>::create();
};

} // namespace Kelvo::Marchfall::UI
