#pragma once

#include "engine/scene/scene_object.h"
#include "game/info/namespaces.h"

#include <string>
#include <vector>

namespace Kelvo::Marchfall {

/// The active objects, parents first, but for those that a disabled canvas or a faded-out group hides.
std::vector<Engine::SceneObject*> shownObjects();

/// The shown objects that `path` names: by their own name, after any of their ancestors' names, outermost first.
/// "Row[2]" is the second of the objects that the path so far names. This is how play scripts name what they touch.
std::vector<Engine::SceneObject*> findShown(const std::string& path);

/// Whether the object is shown itself, whatever its parents.
bool isShownItself(const Engine::SceneObject& object);

} // namespace Kelvo::Marchfall
