#pragma once

#include "engine/scene/scene_object.h"

#include <string>
#include <vector>

namespace Playtest {

/// The active objects, parents first, but for those that a disabled canvas or a faded-out group hides.
std::vector<Engine::SceneObject*> shownObjects();

/// The shown objects that `path` names: by their own name, after any of their ancestors' names, outermost first.
/// "Row[2]" is the second of the objects that the path so far names.
std::vector<Engine::SceneObject*> findShown(const std::string& path);

/// The texts shown on the object and below it, without their tags.
std::vector<std::string> textsOf(const Engine::SceneObject& object);

/// The shown objects of the interface as an indented list, with their rectangles in pixels from the top left, as in a
/// screenshot, and their texts.
std::string describeTree(const Engine::SceneObject& top);

} // namespace Playtest
