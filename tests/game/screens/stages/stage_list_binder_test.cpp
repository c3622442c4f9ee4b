/*
 * Runs a list binder inside a horizontal scroll strip frame by frame and checks where the content
 * comes to rest, which page is reported and which page lies nearest to an offset. The fixture
 * fills the sequence and hooks its page callback; a test then calls bindStrip before it reads or
 * moves the content. Pages count from 1 and page p rests at -(p - 1) * 120, so page 5 rests at
 * -480.
 */
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/screens/components.h"
#include "game/screens/stages/stage_list_binder.h"
#include "ui/core/sequence.h"
#include "ui/elements/display.h"
#include "ui/support/ui_test.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::UI {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Ten items of 100 with 20 between them in a strip of 500, the selected one centred.
class StageListBinderTest : public UITest {
protected:
    StageListBinderTest() {
        registerScreenComponents(registry());
        addTemplate("Test/Item", "{size: 100}");
        std::vector<std::shared_ptr<UIElement>> items;
        for (int i = 0; i < 10; ++i)
            items.push_back(std::make_shared<UIElement>());
        list.setSequence(std::move(items));
        list.setCallback<int>(BinderProperty::pageChangeCallback, [this](int page) { reported.push_back(page); });
    }

    // Splices the animate flag into the markup and binds the list to it. The reports are cleared
    // after two frames, so a test sees only the pages reported after binding.
    StageSelectUI_StageItemInfiniteListBinder& bindStrip(bool animate) {
        view = &bind(list, std::string(R"(
size: [500, 100]
ScrollRect: {horizontal: true, vertical: false, inertia: false}
children:
  Content:
    anchor: fill-left
    StageSelectUI_StageItemInfiniteListBinder: {subUITemplate: '@Test/Item', axis: Horizontal, spacing: 20,
                                                expandOtherAxis: false, otherAxisSize: 100, animateOnSelected: )") +
                               (animate ? "true" : "false") + "}\n");
        runFrames(2);
        reported.clear();
        return *view->find("Content")->getComponent<StageSelectUI_StageItemInfiniteListBinder>();
    }
    // Needs bindStrip first, as view is null until then.
    float contentX() const { return view->find("Content")->rectTransform().anchoredPosition().x; }
    void setContentX(float x) {
        Engine::RectTransform& content = view->find("Content")->rectTransform();
        content.setAnchoredPosition({x, content.anchoredPosition().y});
    }

    UISequence<UIElement> list;
    Engine::SceneObject* view = nullptr;
    std::vector<int> reported;
};

TEST_F(StageListBinderTest, APageIsCentredInTheNextFrameAndReportedTheFrameAfter) {
    bindStrip(false);
    list.setProperty(BinderProperty::page, 5);
    runFrames(1);
    EXPECT_FLOAT_EQ(contentX(), -4 * 120.f);
    EXPECT_THAT(reported, IsEmpty());
    runFrames(1);
    EXPECT_THAT(reported, ElementsAre(5));
}

TEST_F(StageListBinderTest, AnAnimatedSelectionClosesInAndJumpsTheLastUnit) {
    bindStrip(true); // its first page, shown at once, is the first selection
    list.setProperty(BinderProperty::page, 4);
    float before = contentX();
    // The exact comparison can end the loop because the last step lands on the target itself. The
    // cap of 600 frames lets a strip that never arrives fail below instead of looping forever.
    for (int frame = 0; frame < 600 && contentX() != -360.f; ++frame) {
        runFrames(1);
        EXPECT_LE(contentX(), before) << "never past the target's side it comes from";
        EXPECT_GE(contentX(), -360.f) << "never beyond the target";
        before = contentX();
    }
    EXPECT_FLOAT_EQ(contentX(), -360.f);
    runFrames(1);
    EXPECT_THAT(reported, ElementsAre(4));
}

TEST_F(StageListBinderTest, TheNearestPageRoundsHalvesToTheEvenNeighbour) {
    StageSelectUI_StageItemInfiniteListBinder& binder = bindStrip(false);
    // In steps of 120, -59 is just under half a step and stays on page 1, while -61 is just over
    // and gives page 2. The exact halves go to the even step: -180 is 1.5 and becomes 2, page 3;
    // -300 is 2.5 and also becomes 2, page 3; -420 is 3.5 and becomes 4, page 5.
    for (const auto& [position, page] : {std::pair(0.f, 1), std::pair(-59.f, 1), std::pair(-61.f, 2),
                                         std::pair(-180.f, 3), std::pair(-300.f, 3), std::pair(-420.f, 5)}) {
        setContentX(position);
        EXPECT_EQ(binder.getClosestToSelectedIndex(), page) << position;
    }
}

} // namespace
} // namespace Kelvo::Marchfall::UI
