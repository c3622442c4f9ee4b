#pragma once

#include "core/text/format.h"
#include "game/features/codex/codex_helper.h"
#include "game/info/codex_info.h"
#include "game/screens/states/screen_state.h"
#include "game/screens/widgets/character_elements.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/states.h"
#include "game/screens/widgets/tabs.h"
#include "ui/core/sequence.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/elements/selection.h"
#include "ui/panels/panel.h"

#include <boost/describe/enum.hpp>

namespace ZuGameEngine {
class IObjective;
}

namespace Kelvo::Marchfall::UI {

template <class T>
class SelectionBarElement;

/// The two reward tracks of a hero in the codex.
enum class CodexTrack : std::uint8_t { Level, Advance };
BOOST_DESCRIBE_ENUM(CodexTrack, Level, Advance)

/// One codex entry: its name and its heroes' portraits, lit for the heroes the player owns. In the grid it opens the
/// entry; in the popup it is only a heading.
class CodexCardElement final : public ButtonElement {
public:
    static constexpr std::string_view nameLabel = "name";

    /// A hero of the entry.
    class CharacterElement final : public SpriteElement {
    public:
        explicit CharacterElement(const CharacterInfo& info);

        const std::string characterId;

        /// Reads again whether the player owns the hero, and waits for the hero while not.
        void refresh();
        /// Stops waiting for the hero.
        void release() { reg = {}; }

    private:
        StateControl<ActiveInactiveState>& state = add<StateControl<ActiveInactiveState>>("state");
        Registration reg;
    };

    CodexCardElement();
    /// Opens the entry with paging over the list.
    CodexCardElement(const std::vector<const CodexInfo*>& infos, int index);
    explicit CodexCardElement(const CodexInfo& info);

    void setCodex(const CodexInfo& info);
    void setCodex(const std::vector<const CodexInfo*>& infos, int index);
    void setDetailMode(bool enabled);

    std::vector<std::shared_ptr<CharacterElement>> portraits() const { return characters.items(); }

private:
    UIKeyedSequence<CharacterElement>& characters =
        add<UIKeyedSequence<CharacterElement>>("", &CharacterElement::characterId);
    UIElement& mask = add<UIElement>("mask");
    UIElement& detailTitle = add<UIElement>("detailTitle");
    NotificationElement& notification = add<NotificationElement>("notification");
    Registration languageReg;
};

/// The codex: a card for each entry, and a button for the sum of its bonuses.
class CodexUI final : public UIPanelElement {
public:
    static CodexUI& instance();
    static bool hasInstance();
    CodexUI(const CodexUI&) = delete;
    CodexUI& operator=(const CodexUI&) = delete;

    CodexUI();

    const std::vector<const CodexInfo*>& entries() const { return infos; }
    const std::vector<std::pair<std::string, std::shared_ptr<CodexCardElement>>>& cards() const { return shown; }

private:
    void onPanelShown(const StateParamPtr& param, int prevState) override;

    ButtonElement& allEffectsButton = add<ButtonElement>("allEffectsButton");
    UIKeyValueSequence<CodexCardElement>& cardList = add<UIKeyValueSequence<CodexCardElement>>("");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    std::vector<const CodexInfo*> infos;
    std::vector<std::pair<std::string, std::shared_ptr<CodexCardElement>>> shown;
    RegistrationGroup restartRegs; ///< a soft restart has the portraits read the heroes again
    bool isReleased = false;
};

/// One entry: its heroes, and the two reward tracks of the hero picked, to claim one by one or all at once.
class CodexDetailUI final : public PopupPanelElement {
public:
    static CodexDetailUI& instance();
    static bool hasInstance();
    CodexDetailUI(const CodexDetailUI&) = delete;
    CodexDetailUI& operator=(const CodexDetailUI&) = delete;

    using State = CodexTrack;

    static constexpr std::string_view characterNameLabel = "characterName";

    /// A step of a track: its reward, what it asks and the bonus it sets, and a button to claim it.
    class CodexRewardElement final : public UIElement {
    public:
        enum class State : std::uint8_t { canClaim, claimed, locked };
        BOOST_DESCRIBE_NESTED_ENUM(State, canClaim, claimed, locked)

        static constexpr std::string_view titleLabel = "title";
        static constexpr std::string_view descriptionLabel = "description";

        CodexRewardElement(std::string codexId, std::string characterId, const CodexRewardInfo& info);

        void setState();
        State currentState() const { return state.currentState(); }
        void claimReward();

    private:
        void setDescription();
        void setCanClaim();

        const std::string codexId;
        const std::string characterId;
        const CodexRewardInfo& info;
        ButtonElement& canClaim = add<ButtonElement>("canClaim");
        NotificationElement& notification = canClaim.add<NotificationElement>("notification");
        ButtonElement& lockButton = add<ButtonElement>("lockButton");
        StateControl<State>& state = add<StateControl<State>>("");
        UIKeyValueSequence<ButtonElement>& reward = add<UIKeyValueSequence<ButtonElement>>("reward");
        std::shared_ptr<ZuGameEngine::IObjective> objective;
        Registration reg;
        Registration conditionReg;
        Registration languageReg;
    };

    CodexDetailUI();

    /// Nothing happens for an index outside the list.
    void inquire(const std::vector<const CodexInfo*>& infos, int index);
    void inquire(const CodexInfo& info);
    static void claimAll(const std::string& codexId);
    void hidePanel() override;

    State currentTrack() const { return state.currentState(); }
    const std::string& shownCodexId() const { return codexId; }
    const std::string& selectedCharacterId() const { return characterId; }
    std::vector<std::shared_ptr<CodexRewardElement>> rewards() const { return rewardList.items(); }
    std::vector<std::shared_ptr<CharacterItemElement>> heroes() const { return characterList.items(); }
    void selectTrack(State track);

private:
    void onPanelShown(const StateParamPtr& param, int prevState) override;
    void setCharacters(const CodexInfo& info);
    void selectCharacter(const std::string& id);
    void setMenuBar(const std::string& codexId, const std::string& characterId);
    void setRewards(const std::string& codexId, const std::string& characterId);

    StateControl<State> state;
    SelectionBarElement<State>& menuBar;
    UISequence<CodexRewardElement>& rewardList = add<UISequence<CodexRewardElement>>("rewardList");
    ScrollRectElement& rewardScrollRect = add<ScrollRectElement>("rewardList");
    UISequence<CharacterItemElement>& characterList = add<UISequence<CharacterItemElement>>("characterList");
    ScrollRectElement& characterScrollRect = add<ScrollRectElement>("characterList");
    SelectionToggler<CharacterItemElement> selectionToggler{false};
    UIKeyValueSequence<CodexCardElement>& codexCard = add<UIKeyValueSequence<CodexCardElement>>("codexCard");
    NotificationButtonElement& claimAllButton = add<NotificationButtonElement>("claimAllButton");
    ButtonElement& nextButton = add<ButtonElement>("nextButton");
    ButtonElement& previousButton = add<ButtonElement>("previousButton");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    UIElement& empty = add<UIElement>("empty");
    NotificationElement& notification = add<NotificationElement>("notification");
    Registration reg;
    bool isBackRegistered = false; // a show while it is up, or a second hide, must not count twice
    Registration languageReg;
    std::string codexId;
    std::string characterId;
};

/// The sum of every bonus that the codex's claimed rewards grant, as it stood when opened.
class CodexAllEffectsUI final : public PopupPanelElement {
public:
    static CodexAllEffectsUI& instance();
    static bool hasInstance();
    CodexAllEffectsUI(const CodexAllEffectsUI&) = delete;
    CodexAllEffectsUI& operator=(const CodexAllEffectsUI&) = delete;

    /// One stat's sum.
    class CodexStatElement final : public UIElement {
    public:
        static constexpr std::string_view percentageLabel = "percentage";

        void show(float sum) { setProperty(percentageLabel, formatNumber(sum, "P2")); }
    };

    CodexAllEffectsUI();

    void inquire();
    /// What a row shows of the aggregate: its stat's sum of the kind that the codex grants for it.
    static float shownSum(const CodexHelper::UnitStatPercentChange& sums, std::string_view key);

private:
    std::vector<std::pair<std::string, CodexStatElement*>> rows;
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
};

/// The codex screen. Leaving it closes an entry that was opened over it.
class CodexState final : public ScreenState<GameStateID::UI_Codex, CodexUI> {
protected:
    void onExit(GameStateID nextState) override;
};

} // namespace Kelvo::Marchfall::UI
