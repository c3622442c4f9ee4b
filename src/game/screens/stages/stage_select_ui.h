#pragma once

#include "core/events/registration.h"
#include "core/observable/fwd.h"
#include "core/values/pair.h"
#include "game/info/enemy_info.h"
#include "game/info/stage_info.h"
#include "game/screens/widgets/dropdowns.h"
#include "game/screens/widgets/skill_section.h"
#include "game/screens/widgets/stat_panels.h"
#include "game/screens/widgets/states.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/core/sequence.h"
#include "ui/elements/selection.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

#include <boost/describe/enum.hpp>
#include <map>

namespace Kelvo::Marchfall::UI {

/// The popup in which the player browses the stages of the campaign and moves the running battle to another open
/// stage. Every stage of the chain of worlds is one page of a snapping list; the page shown decides the world's
/// banner, its name and range, and the boss and enemies listed.
///
/// Stage numbers run on without gaps through the chain, so the page of a stage is its number.
class StageSelectUI final : public AnimatedPopupPanelElement {
public:
    static StageSelectUI& instance();
    static bool hasInstance();
    StageSelectUI(const StageSelectUI&) = delete;
    StageSelectUI& operator=(const StageSelectUI&) = delete;

    enum class SelectionState : std::uint8_t { unlocked, locked, current };
    BOOST_DESCRIBE_NESTED_ENUM(SelectionState, unlocked, locked, current)

    class StageSelectionButtonElement;
    class ChapterButtonElement;
    class StageSelectionDropdownElement;
    class EnemyButtonElement;
    class EnemyStatElement;

    StageSelectUI();
    ~StageSelectUI() override;

    /// Opens at a stage. A world on no chain is logged, and nothing opens.
    void inquire(const std::string& worldId, int stage);
    void setStages(const std::vector<const StageInfo*>& stageInfos);
    void setWorld(const std::string& worldId);
    void setStage(const StageInfo& stageInfo) { setStage(stageInfo.worldId, stageInfo.stage); }
    void setStage(const std::string& worldId, int stage);
    void showEnemyDetail(const StageInfo& stageInfo, const EnemyInfo& enemyInfo);
    void hidePanel() override;

private:
    void setChapter(const WorldInfo& world);
    void setEnemies(const StageInfo& stageInfo);
    void setConfirmButtons(const std::string& worldId, int stage);
    void updateGoToFavourite();

    ButtonElement& closeButton;
    ButtonElement& nextChapterButton;
    ButtonElement& previousChapterButton;
    StageSelectionDropdownElement& chapterSelection;
    SpriteElement& background;
    StateButtonElement<ActiveInactiveState>& favouriteButton;
    MutableSeqPtr<std::shared_ptr<EnemyButtonElement>> enemySeq;
    UISequence<EnemyButtonElement>& enemyList;
    EnemyStatElement& enemyStat;
    SelectionToggler<EnemyButtonElement> enemySelector;
    StateButtonElement<ActiveInactiveState>& goToFavouriteButton;
    StateButtonElement<ActiveInactiveState>& highestButton;
    StateButtonElement<ActiveInactiveLockState>& confirmButton;
    MutableSeqPtr<std::shared_ptr<StageSelectionButtonElement>> stageSeq;
    UISequence<StageSelectionButtonElement>& stageList;
    MapPtr<StringIntPair, std::shared_ptr<StageSelectionButtonElement>> stageMap;
    SelectionToggler<StageSelectionButtonElement> stageSelector;
    PageElement& stagePage;
    ButtonElement& raycastBlocker;
    std::string currentStartingWorldId;
    Registration favouriteReg;
};

/// A stage's button: "stage" is its number, and its state whether it is open, closed or current.
class StageSelectUI::StageSelectionButtonElement final : public StateButtonElement<StageSelectUI::SelectionState>,
                                                         public ISelectableElement {
public:
    explicit StageSelectionButtonElement(const StageInfo& stageInfo);

    bool isSelected() const override { return selected; }
    void setSelected(bool value) override;

    const std::string worldId;
    const int stage;

private:
    void applyState();

    UIElement& selectionIndicator = add<UIElement>("selectionIndicator");
    bool unlocked = false;
    bool selected = false;
    Registration reg, currentReg;
};

/// A world in the chapter dropdown: its banner, name and range; active once its first stage is open.
class StageSelectUI::ChapterButtonElement final : public StateButtonElement<ActiveInactiveState>,
                                                  public ISelectableElement {
public:
    explicit ChapterButtonElement(const WorldInfo& worldInfo);

    bool isSelected() const override { return selected; }
    void setSelected(bool value) override;

    const std::string worldId;

private:
    SpriteElement& background = add<SpriteElement>("");
    UIElement& selectionIndicator = add<UIElement>("selectionIndicator");
    bool selected = false;
    Registration stageReg, languageReg;
};

class StageSelectUI::StageSelectionDropdownElement final
    : public AnimatedDropdownSelectionElement<ChapterButtonElement> {
public:
    StageSelectionDropdownElement() : AnimatedDropdownSelectionElement(true) {}

    void initialize(const std::vector<const WorldInfo*>& infos);
    /// Tells nobody.
    void selectWorld(const std::string& worldId);
    void setOnWorldChanged(std::function<void(const std::string&)> action) { _onWorldChanged = std::move(action); }

private:
    std::map<std::string, std::shared_ptr<ChapterButtonElement>> _elements;
    std::function<void(const std::string&)> _onWorldChanged;
    Registration languageReg; ///< of the name on the button
};

/// A boss or an enemy of the stage shown.
class StageSelectUI::EnemyButtonElement final : public ButtonElement, public ISelectableElement {
public:
    EnemyButtonElement(const EnemyInfo& enemyInfo, bool isBoss);

    bool isSelected() const override { return selected; }
    void setSelected(bool value) override;

    const EnemyInfo& enemyInfo;

private:
    SpriteElement& icon = add<SpriteElement>("");
    UIElement& bossIndicator = add<UIElement>("bossIndicator");
    UIElement& selectionIndicator = add<UIElement>("selectionIndicator");
    bool selected = false;
    Registration languageReg;
};

/// An enemy's stats at a stage, its figure, class and skills.
class StageSelectUI::EnemyStatElement final : public StatInfoElement {
public:
    static constexpr std::string_view classNameLabel = "className";

    void setEnemy(const StageInfo& stageInfo, const EnemyInfo& enemyInfo);

private:
    ModelElement& model = add<ModelElement>("");
    StateControl<EnemyClass>& enemyClass = add<StateControl<EnemyClass>>("");
    SkillSectionElement& enemySkills = add<SkillSectionElement>("enemySkills");
    Registration languageReg;
};

} // namespace Kelvo::Marchfall::UI
