#include "engine/scene/scene_object.h"
#include "playtest/game_run.h"
#include "playtest/player.h"
#include "playtest/screen.h"
#include "playtest/shortcuts.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

namespace Playtest {
namespace {

Engine::Rect boundsOf(const std::string& path) {
    const std::vector<Engine::SceneObject*> found = findShown(path);
    if (found.empty())
        throw std::runtime_error(path + " is not shown");
    return found.front()->rectTransform().worldBounds();
}

/// Whether the middle of `mark` lies on `card`, in the quarter of its width and of its height at its top right (the
/// world's y goes up).
bool onTopRightCorner(const Engine::Rect& card, const Engine::Rect& mark) {
    const Engine::Vec2 middle = mark.center();
    return card.contains(middle) && middle.x > card.x + card.width * 3 / 4 && middle.y > card.y + card.height * 3 / 4;
}

/// A collection's page in the codex marks the collection's card with a red dot while one of its rewards waits. The
/// window is wider on a screen shorter than the usual portrait one, the card in its middle stays the same size, and
/// the dot stays on the card's corner.
TEST(PopupLayout, TheRedDotOfACollectionsPageSitsOnItsCardAtEveryWidth) {
    for (const Engine::Vec2i size : {Engine::Vec2i{540, 960}, Engine::Vec2i{768, 1024}, Engine::Vec2i{1440, 3200}}) {
        SCOPED_TRACE(fmt::format("{}x{}", size.x, size.y));
        GameRun game({.launch = {.screenSize = size}, .clock = DateTime::parse("2027-01-04T12:00:00Z")});
        Player player{game};
        game.start();
        Shortcuts::reachHome(game, player);
        Shortcuts::give("character(squad_2,10)"); // its first level step waits to be claimed
        Shortcuts::goTo("UI_Codex", {});
        player.tap(player.reach("CodexUI/FirstMarch"));
        ASSERT_TRUE(game.runUntil([] { return !findShown("CodexDetailUI/Top/notification/Dot").empty(); }, 5));
        game.runFor(1);
        const Engine::Rect card = boundsOf("CodexDetailUI/Top/codexCard");
        const Engine::Rect dot = boundsOf("CodexDetailUI/Top/notification");
        EXPECT_TRUE(onTopRightCorner(card, dot))
            << fmt::format("dot {},{} {}x{} card {},{} {}x{}", dot.x, dot.y, dot.width, dot.height, card.x, card.y,
                           card.width, card.height);
        game.stop();
    }
}

} // namespace
} // namespace Playtest
