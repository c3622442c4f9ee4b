#pragma once

#include "engine/scene/transform.h"
#include "ui/namespaces.h"

#include <boost/describe/enum.hpp>

namespace ZuRuntime::UI {

/// Derives something from the size of its rectangle: once late in every frame in which that changed, and once at first.
class AdjustByRect : public Engine::Component {
public:
    enum class Axis { Horizontal, Vertical };
    BOOST_DESCRIBE_NESTED_ENUM(Axis, Horizontal, Vertical)

    void onRectSizeChanged() override { setEnabled(true); }
    void onLateFrame() override {
        adjust(axis);
        setEnabled(false);
    }

protected:
    virtual void adjust(Axis along) = 0;
    float sizeAlong(Axis along) const { return rectTransform().size()[static_cast<int>(along)]; }

private:
    Axis axis = Axis::Horizontal;

    ENGINE_FIELDS(Engine::Component, axis)
};

} // namespace ZuRuntime::UI
