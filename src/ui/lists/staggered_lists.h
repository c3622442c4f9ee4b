#pragma once

#include "ui/lists/keyed_lists.h"
#include "ui/lists/static_lists.h"

#include <optional>

namespace ZuRuntime::UI {

/// Makes the new items of a list come in one after another. With neither a delay nor an interval they start at once.
template <class Base>
class Staggered : public Base {
public:
    void onFrame() override;

    bool activateOnSeqChange = false; ///< every new sequence brings all its items in again
    std::optional<float> delay;       ///< seconds before the first item, after all items were given up
    std::optional<float> interval;    ///< seconds between two items
    bool useUnscaledTime = true;

protected:
    /// Puts an item into the look in which it waits.
    virtual void deactivate(ZuScope& scope) = 0;
    /// Brings it in; `activate` tells that it has waited.
    virtual void start(ZuScope& scope, bool activate) = 0;
    /// Ends its entrance, as it leaves the list.
    virtual void reset(ZuScope& scope) = 0;

    void releaseElements(bool releaseAll) override;
    ZuScope& createSubUI(int index, const ListItem& content) override;
    void removeSubUI(int index) override;
    /// Starts the item at `index`, or has it wait its turn.
    void bringIn(int index);

private:
    std::vector<Engine::Handle<ZuScope>> pending;
    float delayTimer = 0;
    float intervalTimer = 0;

    ENGINE_FIELDS(Base, activateOnSeqChange, delay, interval, useUnscaledTime)
};

/// Brings an item in by a clip of the animation on its root, whose first frame is the look in which it waits.
template <class Base>
class StaggeredByClip : public Staggered<Base> {
public:
    std::string clip = "show";

protected:
    void deactivate(ZuScope& scope) override;
    void start(ZuScope& scope, bool activate) override;
    void reset(ZuScope& scope) override;

    ENGINE_FIELDS(Staggered<Base>, clip)
};

extern template class Staggered<CanvasListBinder>;
extern template class Staggered<CanvasKeyedListBinder>;
extern template class Staggered<CanvasDynamicFallbackStaticListBinder>;
extern template class StaggeredByClip<CanvasListBinder>;
extern template class StaggeredByClip<CanvasKeyedListBinder>;
extern template class StaggeredByClip<CanvasDynamicFallbackStaticListBinder>;

using CanvasActivationListBinder = Staggered<CanvasListBinder>;

class CanvasAnimationListBinder : public StaggeredByClip<CanvasListBinder> {};
class CanvasAnimationKeyedListBinder : public StaggeredByClip<CanvasKeyedListBinder> {};

/// Plays the clip for every item of a new sequence, also on reused objects and without a wait.
class CanvasAnimationDynamicFallbackStaticListBinder : public StaggeredByClip<CanvasDynamicFallbackStaticListBinder> {
protected:
    ZuScope& getSubUI(int index) override;
    void start(ZuScope& scope, bool) override { StaggeredByClip::start(scope, true); }
};

} // namespace ZuRuntime::UI
