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

/// The shown objects of the interface as an indented list, with their rectangles in pixels from the top left, as in a
/// screenshot, and their texts.
std::string describeTree(const Engine::SceneObject& top);

} // namespace Playtest
