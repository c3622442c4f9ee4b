/*
 * Builds one screen holding every widget of the kit and operates it by pointer, once for each
 * screen shape. Element names in the data match object names in the template, so a tap on "buy"
 * ends in the callback added under "buy". Callbacks append to `heard` or store a value, and those
 * records are what the test compares. The data is filled in before bind(), and input starts after
 * the layout has had time to settle.
 */
#include "engine/ui/scroll_rect.h"
#include "ui/binders/canvas_audio_manager.h"
#include "ui/core/sequence.h"
#include "ui/elements/display.h"
#include "ui/elements/state.h"
#include "ui/support/view_test.h"

namespace ZuRuntime::UI {
namespace {

using Engine::Vec2;

constexpr const char* everyWidget = R"(
use: Parts/Screen
children:
  Column:
    anchor: fill
    ColumnLayout: {padding: 30, spacing: 20}
    children:
      Heading: {use: Parts/Ribbon, scope: true, path: heading}
      Tabs:
        RowLayout: {spacing: 12}
        children: {first: {use: Parts/Tab, text: Daily}, second: {use: Parts/Tab, text: Weekly}}
      Buttons:
        RowLayout: {spacing: 20}
        children:
          buy: {use: Parts/Button, text: Buy, icon: icon_shop, children: {dot: {use: Parts/RedDot}}}
          locked: {use: Parts/Button, text: Locked, color: blue}
          mail: {use: Parts/IconButton, icon: icon_mail}
          close: {use: Parts/CloseButton}
      Card:
        Image: {sprite: panel_card}
        ColumnLayout: {padding: 30, spacing: 10}
        children:
          Note: {use: Parts/Ink, text: "Owned: {count}"}
          bar: {use: Parts/Bar, text: Progress}
          toggle: {use: Parts/Toggle, width: 96}
          slider: {use: Parts/Slider}
      few: {use: Parts/RowList, item: "@Test/Cell"}
      rows: {use: Parts/ScrollList, row: "@Test/Row", Image: {sprite: panel_dark}, LayoutElement: {flexHeight: 1}}
      cells: {use: Parts/ScrollGrid, cell: "@Test/Cell", cellSize: 140, Image: {sprite: panel_dark},
              LayoutElement: {flexHeight: 1}}
)";

class KitTest : public ViewTest, public testing::WithParamInterface<Engine::Vec2i> {};

TEST_P(KitTest, EveryWidgetAnswersThePointer) {
    host().setScreenSize(GetParam());
    addTemplate("Test/Row", R"({use: Parts/Button, scope: false, color: plum, text: "Row {number}", height: 110})");
    addTemplate("Test/Cell", R"({use: Parts/Clickable, scope: false, size: 140, Image: {sprite: tile_r3},
                                 children: {Number: {use: Parts/Label, text: "{number}"}}})");
    std::string heard;
    UIElement screen;
    // Fills the {count} in the text of the Note.
    screen.setProperty("count", 12);
    screen.add("heading").setProperty("text", "Every widget");
    screen.add<StateButtonElement<std::string>>("first").setCurrentState("selected");
    screen.add<StateButtonElement<std::string>>("second", [&] { heard += "tab "; }).setCurrentState("normal");
    ButtonElement& buy = screen.add<ButtonElement>("buy", [&] { heard += "buy "; });
    // Has a callback like the others, so a tap that got through would show up in `heard`.
    screen.add<ButtonElement>("locked", [&] { heard += "locked "; }).setInteractable(false);
    screen.add<SpriteElement>("bar").setFill(0.6f);
    screen.add("toggle").setCallback(BinderProperty::toggle, [&] { heard += "toggle "; });
    float slid = 0;
    screen.add("slider").setCallback<float>(BinderProperty::sliderCallback, [&](float value) { slid = value; });
    int picked = -1;
    // The short list fits its row as it is, while 200 items overflow the other two and give them
    // something to scroll. An item carries its index as its number and reports it when tapped.
    for (const auto& [path, count] : {std::pair{"few", 4}, {"rows", 200}, {"cells", 200}}) {
        std::vector<std::shared_ptr<ButtonElement>> items;
        for (int i = 0; i < count; ++i)
            items.emplace_back(std::make_shared<ButtonElement>([&picked, i] { picked = i; }))->setProperty("number", i);
        screen.add<UISequence<ButtonElement>>(path).setSequence(items);
    }
    bind(screen, everyWidget);
    runSeconds(0.3);

    // A button that is not interactable is silent too, as it does nothing.
    struct Sounds final : IAudioManager {
        void loadAudio(const std::string&) override {}
        void playOneShot(const std::string& eventId) override { played.push_back(eventId); }
        std::vector<std::string> played;
    } sounds;
    // The manager is handed a pointer to a local object, so it has to be reset to nullptr before
    // `sounds` goes out of scope.
    CanvasAudioManager::setAudioManager(&sounds);
    heard.clear();
    for (const char* name : {"second", "buy", "locked", "toggle"})
        tap(name);
    // The same button has just answered a tap, so its silence now comes from the switch and not
    // from a missing binding. Five taps in all leave three entries in each record.
    buy.setInteractable(false);
    tap("buy");
    CanvasAudioManager::setAudioManager(nullptr);
    EXPECT_EQ(heard, "tab buy toggle ");
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"ui_tab", "ui_tap", "ui_toggle"}));
    // The middle of the track stands for 0.5; the tolerance allows for the knob not landing
    // exactly there.
    drag(boundsOf("Knob").center(), boundsOf("slider").center());
    EXPECT_NEAR(slid, 0.5f, 0.02f);
    tap(object("few").children().at(2)->rectTransform().worldBounds().center());
    EXPECT_EQ(picked, 2);
    for (const char* list : {"rows", "cells"}) {
        // The drag starts on an item, and -1 must survive it: a drag scrolls the list and does not
        // count as a tap. A position below 1 means that the list has left its top.
        picked = -1;
        drag(boundsOf(list).center(), boundsOf(list).center() + Vec2(0, 200));
        runSeconds(0.2);
        EXPECT_EQ(picked, -1);
        EXPECT_LT(get<Engine::ScrollRect>(list).normalizedPosition().y, 1);
    }
    // Screenshots are named by screen height, so a shape added below needs a height of its own or
    // it shares a name with another.
    keepScreenshot("kit" + std::to_string(GetParam().y));
}

// The shapes are 9:16, a taller 3:7 and a wider 3:4.
INSTANTIATE_TEST_SUITE_P(Shapes, KitTest,
                         testing::Values(Engine::Vec2i(540, 960), Engine::Vec2i(450, 1050), Engine::Vec2i(750, 1000)));

} // namespace
} // namespace ZuRuntime::UI
