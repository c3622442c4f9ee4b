/*
 * Brings a component's skeleton into line with its starting settings: `rebuild` applies figure,
 * skin, flips and animation, either when the figure is replaced or when `skeleton()` finds that
 * the skeleton holds another one.
 */
#include "engine/skeleton/skeleton_owner.h"

#include "engine/content/content_check.h"

#include <fmt/core.h>

namespace Engine {

Skeleton& SkeletonOwner::skeleton() {
    if (skeleton_.data() != data)
        rebuild();
    return skeleton_;
}

void SkeletonOwner::setSkeletonData(std::shared_ptr<const SkeletonData> figure, std::string skinName) {
    data = std::move(figure);
    skin = std::move(skinName);
    rebuild();
}

void SkeletonOwner::rebuild() {
    skeleton_.setData(data);
    skeleton_.setSkin(skin);
    skeleton_.flipX = flipX;
    skeleton_.flipY = flipY;
    if (!animation.empty())
        skeleton_.setAnimation(animation, loop);
}

// A skin or clip is reported only when it is named and the figure lacks it; an owner without a
// figure passes.
void SkeletonOwner::checkSkeleton(ContentCheck& check) const {
    if (data && !skin.empty() && !data->findSkin(skin))
        check.fail(fmt::format("the skeleton '{}' has no skin '{}'", data->name(), skin));
    if (data && !animation.empty() && !data->findClip(animation))
        check.fail(fmt::format("the skeleton '{}' has no clip '{}'", data->name(), animation));
}

} // namespace Engine
