// Binds every part to its element over the shipped tables. With WIDGET_SHOTS set to a folder, it leaves pictures there.

#include "core/futures/future.h"
#include "core/io/files.h"
#include "engine/host/image_codec.h"
#include "engine/render/renderer.h"
#include "framework/achievement/achievement_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/options/options_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/support/player_data_test.h"
#include "framework/support/tables.h"
#include "framework/tables/records/drop_pool_info.h"
#include "game/audio/components.h"
#include "game/features/features.h"
#include "game/features/heroes/character_helper.h"
#include "game/features/items/stacks.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/components.h"
#include "game/screens/support/view_keys.h"
#include "game/screens/widgets/achievement_row.h"
#include "game/screens/widgets/advertisement_buttons.h"
#include "game/screens/widgets/character_elements.h"
#include "game/screens/widgets/item_popups.h"
#include "game/screens/widgets/option_elements.h"
#include "game/screens/widgets/quantity_picker.h"
#include "game/screens/widgets/selection_bar.h"
#include "game/screens/widgets/skill_section.h"
#include "game/screens/widgets/sorting_filter.h"
#include "game/screens/widgets/stat_panels.h"
#include "game/screens/widgets/tabs.h"
#include "game/screens/widgets/voice_button.h"
#include "ui/binders/image_binder.h"
#include "ui/core/property_value_enum.h"
#include "ui/panels/ui_root.h"

#include <cstdlib>

namespace Kelvo::Marchfall::UI {
namespace {

// Holds one page of elements and the view bound to it. A test adds its elements to page under the
// names that its layout uses, lets show bind that layout, and then taps and takes pictures. The
// notice test skips show and points view at the UI root instead. Checks read the same element
// objects that the taps act on, so a binding that does not work shows up as a state that did not
// change.
class WidgetGallery : public PlayerDataTest {
protected:
    // The order matters: components, tables and features are in place before the log-in, and both
    // handlers are added before logIn so that it can run them. The reward comes last because it
    // goes to the player who has just logged in.
    WidgetGallery() {
        registerAudioComponents(registry());
        registerScreenComponents(registry());
        ImageLoader::initialize("", true);
        loadShippedTables();
        registerFeatures();
        onLogIn(initializeControllers);
        onLogIn(processLogin);
        logIn();
        RewardDispatcher::dispatch(
            RewardData(std::vector<std::string>{"currency(softCurrency,1270000)", "characterShard(squad_13,500)"}));
    }

    // The children are pasted right behind "children:", so the text must begin with a line break
    // and indent its entries, as the raw strings in the tests do. An entry meant for an element
    // has to carry the name given to page.add.
    void show(const std::string& children) {
        view = &bind(
            page,
            "Canvas:\nImage: {color: parchment}\nColumnLayout: {padding: 40, spacing: 22, stretch: false}\nchildren:" +
                children);
        // Half a second of frames lets the new view settle before a test measures, taps or shoots
        // it.
        runSeconds(0.5);
    }

    /// As a finger would, on the first shown object of that name.
    void tap(std::string_view name) {
        for (const auto* transform : view->getComponentsInChildren<Engine::RectTransform>()) {
            if (transform->sceneObject().name() != name)
                continue;
            // Press and release get frames of their own, so the UI sees a press and then its end.
            // The centre is read anew for the release, in case the press moved or scaled the
            // object.
            for (const auto kind : {Engine::HostEvent::Kind::PointerDown, Engine::HostEvent::Kind::PointerUp}) {
                host().inject({.kind = kind, .position = transform->worldBounds().center()});
                runFrames();
            }
            // Leaving after the first match keeps later objects of the same name untouched, which
            // matters for names that a list repeats.
            return runSeconds(0.5);
        }
        // FAIL ends this method but not the test, so checks that follow a missed tap still run and
        // may fail as well.
        FAIL() << name << " is not shown";
    }

    void shoot(const std::string& name) { shootScreen("WIDGET_SHOTS", name); }

    // Five items that the reward notice draws with four kinds of tiles: ItemTile, ConsumableTile,
    // ShardTile and HeroTile. The consumable's id comes from the first shipped row, so no id has
    // to be kept in step with the tables, but that table must not be empty.
    static GameItemList samples() {
        const std::string potion = ConsumableInfo::manager().values().front().templateId;
        return GameItemFactory::decodeList({"currency(softCurrency,1234567)", "currency(hardCurrency,50)",
                                            "consumable(" + potion + ",3)", "characterShard(hero_1002,10)",
                                            "character(squad_13,12,3)"});
    }
    static StackableList price(const std::string& cost) { return CostHelper::asStackableCosts({cost}); }

    // The root that elements are added to by name; show binds it as a whole, so what a layout
    // needs is added before that call.
    UIElement page;
    // Null until show or the test itself sets it. tap searches below it, so one of the two must
    // come first.
    Engine::SceneObject* view = nullptr;
};

// Shows item tiles, buttons, tabs and pickers together on one page, then works the class filter by
// taps and reads the outcome from the element.
TEST_F(WidgetGallery, TilesAndButtons) {
    page.add<UserCurrencyElement>("gold", "softCurrency", 5);
    page.add<GameItemUISequence>("items", samples());
    auto& cards = page.add<UISequence<CharacterUpgradeItemElement>>("cards");
    std::vector<std::shared_ptr<CharacterUpgradeItemElement>> heroes;
    // The texts differ in how much they state: squad_2 gives neither level nor stars, so its card
    // shows whatever decoding fills in.
    for (const char* hero :
         {"character(hero_1002,23,3)", "character(hero_1020,1,5)", "character(squad_13,8,1)", "character(squad_2)"})
        heroes.push_back(
            std::make_shared<CharacterUpgradeItemElement>(*GameItemFactory::decodeAs<CharacterItem>(hero)));
    // Selection and badge are set before setSequence hands the heroes over, so the cards have to
    // show state that existed before they were bound.
    heroes[1]->setSelected(true);
    heroes[2]->notification.setNotification(1);
    cards.setSequence(heroes);
    // The constructor dispatched 1270000 softCurrency, which covers 48200, but no hardCurrency
    // towards the 9000 of the next button.
    page.add<CurrencyCostButtonElement>("cheap").setPrice(price("currency(softCurrency,48200)"));
    page.add<CurrencyCostButtonElement>("dear").setPrice(price("currency(hardCurrency,9000)"));
    page.add<AdvertisementButtonElement>("video").setSkip();
    page.add<AdvertisementOrCostButtonElement>("either").setCost(price("currency(softCurrency,5)"));
    // Taking the first record needs the controllers that the log-in set up and at least one
    // achievement in the shipped tables.
    page.add<AchievementClaimStateButtonElement>("task").setRecord(
        AchievementController::instance().achievementMap()->valueList().at(0));
    auto& tabs = page.add<SelectionBarElement<int>>("tabs");
    tabs.registerTab(0, "General_Type_Hero");
    tabs.registerTab(1, "General_Type_Squad");
    tabs.select(0);
    auto& filters = page.add<CharacterSortingFilterElement>("filters");
    // The first rule decides whether the amount may rise and the second whether it may fall.
    // std::less compares the old amount with the new one, so it holds for any rise and sets no
    // upper limit, while "to > 0" stops the fall at 1. The empty third argument means that no one
    // is told of changes, and the last is the starting amount.
    page.add<AddMinusMinMaxButtonSelectionElement>("picker").setup(
        std::less<>(), [](int, int to) { return to > 0; }, {}, 1);
    page.add<OptionVolumeElement>("volume", OptionTypes::BGMVOLUME, OptionTypes::BGMVMUTE);
    page.add<FormationPageSelectionElement>("pages").initPages(3);
    // Top, Costs and Videos have no element of their own; they group their children in rows. The
    // other names lead to the elements added above.
    show(R"(
  Top: {RowLayout: {spacing: 20}, children: {gold: {use: Parts/CurrencyBar}, pages: {use: Parts/PagePicker}}}
  items: {use: Parts/ItemRow, tile: 160}
  cards: {use: Parts/RowList, item: "@UI/Widgets/HeroCard"}
  Costs:
    RowLayout: {spacing: 20}
    children: {cheap: {use: Parts/CostButton, key: Widget_Claim}, dear: {use: Parts/CostButton, key: Widget_Go}}
  Videos: {RowLayout: {spacing: 20}, children: {video: {use: Parts/AdButton}, either: {use: Parts/AdOrCostButton}}}
  task: {use: Parts/TaskRow}
  tabs: {use: Parts/TabBar, width: 1000}
  picker: {use: Parts/QuantityPicker, children: {Count: {use: Parts/Ink, text: "1"}}}
  volume: {use: Parts/VolumeRow, key: Widget_All}
  filters: {use: Parts/HeroFilterBar, up: true}
)");
    // The full page width: the column's padding of 40 on both sides leaves 1080 - 80 = 1000, which
    // is just the width given to the tab bar.
    EXPECT_EQ(view->rectTransform().size().x, 1080);
    shoot("tiles");

    tap("characterClassFilter");
    shoot("filter");
    // tap takes the first ClassOption it finds, so the check below also depends on Tank being the
    // first class offered.
    tap("ClassOption");
    EXPECT_EQ(filters.currentFilter().class_, CharacterClass::Tank);
    tap("characterClassFilter");
    // Choosing all empties the class instead of storing a value for "all", which is why the check
    // tests for no value.
    tap("allButton");
    EXPECT_FALSE(filters.currentFilter().class_);
}

// Installs a full set of skills for hero_1002 so that the counts in the tooltips are known, then
// opens the attack and deploy tooltips by taps.
TEST_F(WidgetGallery, StatsAndSkills) {
    addTexts(
        {{"Blow", "Shield Wall"},
         {"BlowText", "Strikes every foe nearby for {damageMultiplier:%} of his attack, and leaves them reeling."}});
    // The first row defines the anchor "stats" and the later rows reuse it, so that row must stay
    // ahead of them and the tables must stay in one YAML text. damageMultiplier has to match the
    // placeholder in BlowText. Skill 3 alone names statuses, Stun and Poison.
    installTables(R"yaml(
CharacterSkillInfo:
  - {characterId: hero_1002, skillIdx: 1, statInfos: &stats [{star: 3, extraData: {coolDown: 12.5, damageMultiplier: 2.5}}]}
  - {characterId: hero_1002, skillIdx: 2, statInfos: *stats}
  - {characterId: hero_1002, skillIdx: 3, skillRange: 30, statInfos: *stats}
  - {characterId: hero_1002, skillIdx: 101, statInfos: *stats}
CharacterSkillDisplayInfo:
  - {characterId: hero_1002, skillIndex: 1, iconName: skill_sword, displayName: Blow, description: BlowText}
  - {characterId: hero_1002, skillIndex: 2, iconName: skill_burst, displayName: Blow, description: BlowText}
  - {characterId: hero_1002, skillIndex: 3, iconName: skill_shield, displayName: Blow, description: BlowText,
     displayStatusTypes: [Stun, Poison]}
  - {characterId: hero_1002, skillIndex: 101, iconName: skill_heart, displayName: Blow, description: BlowText}
HeroDeployBonusSkillInfo: [{characterId: hero_1002, skillIdx: 1, positions: [Horizontal(0)], statInfos: *stats}]
HeroDeploySkillDisplayInfo:
  - {characterId: hero_1002, skillIndex: 1, effectAreaDeployIndex: 15, iconName: skill_banner, displayName: Blow}
)yaml");
    const CharacterInfo& hero = CharacterInfo::manager().at("hero_1002");
    Dungeon::UnitStatComponent unit(CharacterHelper::getBaseStat(hero, 20, 3));
    // Changes the attack of the unit, so the unit's panel has a modified value to show. The plain
    // panel is given statBase instead.
    unit.AttackDamage.addModifier(std::make_shared<Dungeon::UnitStatModifier::FloatBasePercentAdd>(0.2f, 1));
    page.add<StatInfoElement>("stats").setStat(unit.statBase());
    page.add<UnitStatInfoElement>("unit").setStat(unit, 1);
    page.add<ModelElement>("model").setModel(hero.modelPath);
    page.add<CharacterVoiceButtonElement>("voice").setCharacterGreetings(hero);
    auto& skills = page.add<SkillSectionElement>("skills");
    // The 3 matches the star of the one stat row that the installed skills share.
    skills.setCharacter(hero, 3);
    show(R"(
  skills: {use: Parts/SkillSection, width: 856}
  stats: {use: Parts/StatPanel}
  unit: {use: Parts/UnitStatPanel, height: 400}
  model: {use: Parts/Model}
  voice: {use: Parts/VoiceButton}
)");
    shoot("stats");

    tap("abilityAttackButton");
    EXPECT_TRUE(skills.abilityAttackButton.isSelected());
    const auto tooltip = skills.abilityAttackButton.tooltip.content();
    // Two of the four installed skills belong to this button. The two statuses checked next are
    // the Stun and Poison of skill 3, so that skill must be among them.
    EXPECT_EQ(tooltip->skillList.count(), 2);
    EXPECT_EQ(tooltip->statusEffectList.count(), 2);
    shoot("ability");
    // A tap elsewhere, here on the stat panel, has to take the selection back.
    tap("stats");
    EXPECT_FALSE(skills.abilityAttackButton.isSelected());
    tap("SkillButton");
    // The first entry of the bonus list stems from the single deploy row installed above, and its
    // tooltip holds the cells of the area.
    const auto& cells = skills.deployBonusList.at(0)->tooltip.content()->effectAreaList;
    EXPECT_EQ(cells.at(7)->currentState(), EffectAreaState::DeployAndGlow);
    shoot("deploy");
}

// Follows the popups through their whole course: two requests share one notice, a tile opens a
// tooltip above it, and a drop pool lists its contents. The futures tell when a popup is done.
TEST_F(WidgetGallery, RewardsJoinTheOpenNoticeAndExplainThemselves) {
    loadRoot("LocalUI/UIRoot");
    UIRoot::instance().attachUI("UI/RewardNoticeUI", RewardNoticeUI::instance());
    UIRoot::instance().attachUI("UI/TooltipUI", TooltipUI::instance());
    UIRoot::instance().attachUI("UI/ConsumableRewardContentUI", ConsumableRewardContentUI::instance());
    // From here on tap searches the entire UI root, so it reaches the tiles and the popups
    // attached above.
    view = UIRoot::instance().uiRoot();

    // An empty reward succeeds at once, before any frame runs and without a tap.
    EXPECT_TRUE(RewardNoticeUI::instance().inquire({}).isSuccess());
    // Both requests are made before time runs on, so the second meets a notice that is already
    // asked for. One tap on Hint later completes both futures.
    const Future<bool> first = RewardNoticeUI::instance().inquire(RewardData(samples()));
    const Future<bool> second = RewardNoticeUI::instance().inquire(RewardData(samples()));
    runSeconds(1);
    shoot("notice");
    // The keys that are expected to stay unbound, grouped by tile. Binding one of them, or adding
    // a key to a tile without an element behind it, calls for a change here.
    const std::vector<std::string> rewardNoticeKeys = {
        "RewardNoticeUI/Stage/Band/Rewards/Content/ConsumableTile: description",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ConsumableTile: displayName",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ConsumableTile: fullAmount.enable",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ConsumableTile: fullAmount.value",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ConsumableTile: selectElement",
        "RewardNoticeUI/Stage/Band/Rewards/Content/HeroTile: amount.enable",
        "RewardNoticeUI/Stage/Band/Rewards/Content/HeroTile: bonus.enable",
        "RewardNoticeUI/Stage/Band/Rewards/Content/HeroTile: displayName",
        "RewardNoticeUI/Stage/Band/Rewards/Content/HeroTile: fullAmount.enable",
        "RewardNoticeUI/Stage/Band/Rewards/Content/HeroTile: selectElement",
        "RewardNoticeUI/Stage/Band/Rewards/Content/HeroTile: type.state",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ItemTile: description",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ItemTile: displayName",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ItemTile: fullAmount.enable",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ItemTile: fullAmount.value",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ItemTile: selectElement",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ShardTile: bonus.enable",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ShardTile: class.state",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ShardTile: displayName",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ShardTile: fullAmount.enable",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ShardTile: fullAmount.value",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ShardTile: level.enable",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ShardTile: selectElement",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ShardTile: squad.enable",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ShardTile: star.enable",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ShardTile: star.state",
        "RewardNoticeUI/Stage/Band/Rewards/Content/ShardTile: type.state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/RewardNoticeUI", rewardNoticeKeys));
    tap("ConsumableTile");
    EXPECT_TRUE(TooltipUI::instance().enabled());
    shoot("tooltip");
    const std::vector<std::string> tooltipKeys = {
        "TooltipUI: fullAmount.enable", "TooltipUI: fullAmount.value",   "TooltipUI: interactable",
        "TooltipUI: selectElement",     "TooltipUI: stateControl.state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/TooltipUI", tooltipKeys));
    // The tooltip lies on top and goes first; the notice below it stays open until the tap on
    // Hint.
    PopupPanelElement::hideTopPopup();
    runSeconds(0.5);
    tap("Hint");
    EXPECT_TRUE(first.isSuccess() && second.isSuccess());

    // The three drops cover a random amount from 5 to 9, a nested pool and a hero. The nested pool
    // is "sample" itself, so listing it by unfolding pools to the end would never finish.
    addRows<ClientDropPoolInfo>({{.dropPoolId = "sample",
                                  .iconName = "icon_chest",
                                  .dropInfo = {{{}, "currency(hardCurrency,?RandomInt(5,9))"},
                                               {{}, "RollDropPool(sample)"},
                                               {{}, "character(hero_1002)"}}}});
    // The row must exist by now, as the request names the pool by its id. The future stays with
    // the test until closeButton completes it.
    const Future<bool> rates = ConsumableRewardContentUI::instance().inquireDropRate("sample");
    runSeconds(1);
    shoot("rates");
    const std::vector<std::string> consumableRewardContentKeys = {
        "ConsumableRewardContentUI/Stage/Window/Rewards/Content/RewardRow: bonus.enable",
        "ConsumableRewardContentUI/Stage/Window/Rewards/Content/RewardRow: class.state",
        "ConsumableRewardContentUI/Stage/Window/Rewards/Content/RewardRow: description",
        "ConsumableRewardContentUI/Stage/Window/Rewards/Content/RewardRow: fullAmount.enable",
        "ConsumableRewardContentUI/Stage/Window/Rewards/Content/RewardRow: fullAmount.value",
        "ConsumableRewardContentUI/Stage/Window/Rewards/Content/RewardRow: level.enable",
        "ConsumableRewardContentUI/Stage/Window/Rewards/Content/RewardRow: level.text",
        "ConsumableRewardContentUI/Stage/Window/Rewards/Content/RewardRow: selectElement",
        "ConsumableRewardContentUI/Stage/Window/Rewards/Content/RewardRow: squad.enable",
        "ConsumableRewardContentUI/Stage/Window/Rewards/Content/RewardRow: squad.text",
        "ConsumableRewardContentUI/Stage/Window/Rewards/Content/RewardRow: star.enable",
        "ConsumableRewardContentUI/Stage/Window/Rewards/Content/RewardRow: star.state",
        "ConsumableRewardContentUI/Stage/Window/Rewards/Content/RewardRow: type.state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/ConsumableRewardContentUI", consumableRewardContentKeys));
    tap("closeButton");
    EXPECT_TRUE(rates.isSuccess());
}

} // namespace
} // namespace Kelvo::Marchfall::UI
