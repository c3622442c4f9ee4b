#pragma once

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class ComponentRegistry;
}

namespace ZuRuntime::UI {
class UIElement;
}

namespace Kelvo::Marchfall::UI {

/// Readies what the game's own views need, so that a screen can be shown over its packaged template rather than over
/// an empty one: the binders of the screens, of the sound and of the figures, and the image loader.
void useGameViews(Engine::ComponentRegistry& registry);
/// Lays the shipped texts beneath those that the test wrote. Labels watch the tokens of their texts, so a screen that
/// writes tokens needs them; a name written in place of a text key then reads as a missing text.
void addShippedTexts();

/// The keys that the screen attached at `viewPath` wrote and no binder of its view watches, as "Object/Path: route.key"
/// from the view's root down. The parts that are hidden at the time count too, so that a key renamed in one of them
/// shows as well.
std::vector<std::string> unboundKeys(const std::string& viewPath);

/// Whether `unboundKeys` are those `expected`; otherwise names each key that differs: one that an object renamed in the
/// template or a binding that no longer reaches it leaves unwatched, or one on the list that a binder now watches or
/// the screen no longer writes.
///
///     EXPECT_TRUE(unboundKeysAre("UI/HomeUI", {"HomeUI: userInfo.name"}));
testing::AssertionResult unboundKeysAre(const std::string& viewPath, std::vector<std::string> expected);

/// Whether the child of `screen` at `path` takes presses: one that never wrote "interactable" does.
bool takesPresses(ZuRuntime::UI::UIElement& screen, std::string_view path);

} // namespace Kelvo::Marchfall::UI
