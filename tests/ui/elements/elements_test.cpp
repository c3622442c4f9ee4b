/*
 * Drives the UI elements directly, with no template or scene built. Values go in through setters,
 * or through invoke(), which calls a callback property the way a widget would. They come out
 * through getters and getProperty(), the named values that a view reads. Selection handlers are
 * checked by the marks they leave on plain test elements.
 */
#include "core/errors.h"
#include "core/events/smart_event.h"
#include "ui/core/property_value_enum.h"
#include "ui/elements/bars.h"
#include "ui/elements/enum_dropdown.h"
#include "ui/elements/selection.h"
#include "ui/elements/state.h"
#include "ui/support/ui_test.h"

#include <gmock/gmock.h>

namespace ZuRuntime::UI {
namespace {

using testing::ElementsAre;

enum class Tab { Daily, Weekly, Repeated };
// The description supplies the member names at run time, such as the "Weekly" read below. A member
// added to the enum has to be added here too, or it has no name to be found by.
BOOST_DESCRIBE_ENUM(Tab, Daily, Weekly, Repeated)

struct Choice final : UIElement, ISelectableElement {
    bool isSelected() const override { return selected; }
    void setSelected(bool value) override { selected = value; }

    bool selected = false;
};

using ElementKindTest = UITest;

TEST_F(ElementKindTest, ABarWritesItsAmountRangeAndFill) {
    struct Case {
        int min, max, amount;
        bool capped, invert;
        int current, range;
        float fill;
    };
    // The current amount is counted from min, so -2 in -5..0 is 3, and 3 of 5 gives a fill of 0.6.
    // Uncapped amounts keep their value, 150 or -10, while the fill stops at 1 or 0. Inverting
    // turns the fill round, 0.25 to 0.75, and leaves the amount alone. The range 10..10 has no
    // width and gives 0.
    for (const Case& c : {Case{0, 100, 150, false, false, 150, 100, 1}, Case{0, 100, 150, true, false, 100, 100, 1},
                          Case{0, 100, -10, false, false, -10, 100, 0}, Case{0, 100, 25, false, true, 25, 100, 0.75f},
                          Case{10, 10, 10, false, false, 0, 0, 0}, Case{-5, 0, -2, false, false, 3, 0, 0.6f}}) {
        SimpleBar bar(c.min, c.max);
        bar.setCurrent(c.amount, c.capped, c.invert);
        EXPECT_EQ(bar.getProperty("current").as<int>(), c.current);
        EXPECT_EQ(bar.getProperty("max").as<int>(), c.range);
        EXPECT_FLOAT_EQ(bar.fillPercent(), c.fill);
    }
    PreviewBar bar(0, 10);
    bar.setCurrent(5);
    // The text is the signed difference from the current 5: 8 gives "+3", 2 gives "-3", and no
    // difference gives no text.
    for (const auto& [amount, text] : {std::pair(8, "+3"), {5, ""}, {2, "-3"}}) {
        bar.preview(amount);
        EXPECT_EQ(bar.previewAmount(), text);
    }
}

TEST_F(ElementKindTest, ARollingBarRestsHiddenWithItsEndsUntilStarted) {
    RollingBar bar(1, 5);
    EXPECT_FALSE(bar.enabled());
    EXPECT_FLOAT_EQ(bar.startValue(), 1);
    EXPECT_FLOAT_EQ(bar.endValue(), 5);
    EXPECT_FLOAT_EQ(bar.fillPercent(), 0);
    // A duration that was not set throws when read instead of giving a default; the ends of a bar
    // built without them do the same.
    EXPECT_THROW(bar.duration(), InvalidCastException);
    bar.setDuration(2.5f);
    bar.start();
    EXPECT_TRUE(bar.enabled());
    EXPECT_FLOAT_EQ(bar.duration(), 2.5f);
    EXPECT_THROW(RollingBar().startValue(), InvalidCastException);
}

TEST_F(ElementKindTest, OnlyARealChangeCallsTheScreenBack) {
    SliderElement slider;
    std::vector<float> heard;
    slider.onSliderChanged = [&](float value) { heard.push_back(value); };
    // A value arrives twice in a round, from the setter and then as the widget's own callback. 0.5
    // is set silently and its echo changes nothing. 0.25 is heard from the setter; its echo and
    // the whole third round repeat it and stay silent.
    for (const auto& [value, useCallback] : {std::pair(0.5f, false), {0.25f, true}, {0.25f, true}}) {
        slider.setSliderValue(value, useCallback);
        invoke(slider, BinderProperty::sliderCallback, {value});
    }
    EXPECT_THAT(heard, ElementsAre(0.25f));
    EXPECT_THROW(invoke(slider, BinderProperty::sliderCallback, {"text"}), InvalidCastException);
}

TEST_F(ElementKindTest, AStateIsWrittenByName) {
    StateControl<Tab> tab(Tab::Weekly);
    EXPECT_EQ(tab.getProperty("state").toText(), "Weekly");
    // A value that names no member is legal for an enum class, and its text falls back to the
    // number.
    tab.setCurrentState(Tab{5});
    EXPECT_EQ(tab.getProperty("state").toText(), "5");
    StateButtonElement<int> button([] {});
    button.setCurrentState(12);
    EXPECT_EQ(button.getProperty("state").as<std::string>(), "12");
}

TEST_F(ElementKindTest, SelectionHandlersMarkTheirElements) {
    Choice a, b, c;
    SelectionToggler<Choice> toggler;
    EXPECT_TRUE(toggler.select(a));
    // Selecting what is already selected reports no change, whereas nullptr is a change, as it
    // clears the mark on b.
    EXPECT_FALSE(toggler.select(a));
    EXPECT_TRUE(toggler.select(b));
    EXPECT_TRUE(!a.selected && b.selected);
    EXPECT_TRUE(toggler.select(nullptr));
    EXPECT_FALSE(toggler.hasSelected() || b.selected);

    FlexibleSelectionList<Choice> list(2);
    EXPECT_TRUE(list.select(a) && list.select(b));
    EXPECT_FALSE(list.select(c));
    // Selecting a again takes it off the full list, which makes room for c. The list then holds b
    // and c in that order, so lowering the limit to 1 keeps the older b and unmarks c.
    EXPECT_TRUE(list.select(a) && list.select(c));
    EXPECT_EQ(list.getCurrent(), &c);
    list.updateMax(1);
    EXPECT_TRUE(!a.selected && b.selected && !c.selected);
}

TEST_F(ElementKindTest, ADropdownOfSomeMembersAnswersWithTheListedOne) {
    using Dropdown = DropdownElement<Tab>;
    Dropdown dropdown;
    // Options are given out of order and come out in the order of the enum. Indices count the
    // listed options, not the enum: Repeated has the value 2 but stands at index 1.
    dropdown.setOptions(std::vector<Dropdown::Option>{{Tab::Repeated, "c"}, {Tab::Daily, "a"}});
    EXPECT_THAT(dropdown.getProperty("options").get<std::vector<std::string>>(), ElementsAre("a", "c"));
    dropdown.selectOption(Tab::Repeated);
    EXPECT_EQ(dropdown.getProperty("targetOption").as<int>(), 1);
    invoke(dropdown, "selectCB", {1});
    EXPECT_EQ(dropdown.currentValue(), Tab::Repeated);

    int reported = -1;
    // A callback set here takes the place of the dropdown's own handling: it gets the bare index
    // 0, and the current value stays at Repeated.
    dropdown.setSelectCallback([&](Engine::Component*, CallbackArgs args) { reported = args[0].as<int>(); });
    invoke(dropdown, "selectCB", {0});
    EXPECT_EQ(reported, 0) << "an element callback is kept as it is";
    EXPECT_EQ(dropdown.currentValue(), Tab::Repeated);
}

} // namespace
} // namespace ZuRuntime::UI
