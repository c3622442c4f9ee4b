#pragma once

#include "app/shown_objects.h"
#include "engine/scene/scene_object.h"

#include <string>
#include <vector>

namespace Playtest {

using Kelvo::Marchfall::findShown;
using Kelvo::Marchfall::isShownItself;
using Kelvo::Marchfall::shownObjects;

/// The texts shown on the object and below it, without their tags.
std::vector<std::string> textsOf(const Engine::SceneObject& object);

/// The shown labels on the object and below it whose letters reach out of their box sideways, by name and text.
std::vector<std::string> spilledTexts(const Engine::SceneObject& object);

/// The shown objects of the interface as an indented list, with their rectangles in pixels from the top left, as in a
/// screenshot, and their texts, each
/// marked "spills out" whose letters reach out of its box.
std::string describeTree(const Engine::SceneObject& top);

} // namespace Playtest
