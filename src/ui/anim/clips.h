#pragma once

#include "engine/content/content_check.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/animation.h"
#include "ui/namespaces.h"

#include <boost/describe/enum.hpp>

namespace ZuRuntime::UI {

/// What a stepped animation does at its end.
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
BOOST_DESCRIBE_ENUM(WrapMode, Default, Once, Loop, PingPong, ClampForever)

/// Fails the build unless the owner's animation, which is the one beside it unless set, has the clip.
inline void requireClip(Engine::ContentCheck& check, const Engine::Component& owner,
                        const Engine::Handle<Engine::Animation>& set, const std::string& clip) {
    const Engine::Animation* animation = set ? set.get() : owner.getComponent<Engine::Animation>();
    if (!animation)
        check.fail("there is no Animation to play");
    else if (!clip.empty() && !animation->findClip(clip))
        check.fail("unknown clip '" + clip + "'");
}

} // namespace ZuRuntime::UI
