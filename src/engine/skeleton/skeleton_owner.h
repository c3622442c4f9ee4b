#pragma once

#include "engine/skeleton/skeleton.h"

namespace Engine {

class ContentCheck;

/// How a component's skeleton starts out, as its template says. Shared by the figures in the world and in a canvas.
class SkeletonOwner {
public:
    /// Set up on first use, so it may be asked for before the component is created, and of a template.
    Skeleton& skeleton();
    const std::shared_ptr<const SkeletonData>& skeletonData() const { return data; }
    /// Shows another figure, and starts afresh.
    void setSkeletonData(std::shared_ptr<const SkeletonData> figure, std::string skinName = {});
    /// Returns to the starting skin, flips and animation. Listeners and time scales stay.
    void rebuild();

    const std::string& startingAnimation() const { return animation; }
    bool initialFlipX() const { return flipX; }
    bool initialFlipY() const { return flipY; }
    /// These show at the next `rebuild`.
    void setInitialFlipX(bool flip) { flipX = flip; }
    void setInitialFlipY(bool flip) { flipY = flip; }

protected:
    void checkSkeleton(ContentCheck& check) const;

    // `skeleton()` compares the figure with the skeleton's own on every call, so the two lie side by side; the names
    // that only a rebuild reads come last.
    std::shared_ptr<const SkeletonData> data;
    bool loop = true;
    bool flipX = false;
    bool flipY = false;
    // How a figure in the world keeps pace, which its every step reads ahead of the skeleton: here, in the same line.
    bool manual = false;       ///< moves only when its owner says
    bool unscaledTime = false; ///< on the clock that time scales leave alone

private:
    Skeleton skeleton_;

protected:
    std::string skin;
    std::string animation;
};

} // namespace Engine
