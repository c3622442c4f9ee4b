#pragma once

#include "core/events/registration.h"
#include "game/info/namespaces.h"
#include "ui/anim/tweens.h"
#include "ui/binders/stateful_binder.h"

#include <boost/describe/enum.hpp>
#include <set>

namespace Kelvo::Marchfall::UI {

/// A size tween that can be told to jump to its end.
class HomeMenuUIRectSizeDeltaTween final : public RectSizeDeltaTween {
public:
    void setSkipTween(bool skip) { skipTween = skip; }
    void onStartTween() override;

private:
    bool skipTween = false;

    ENGINE_FIELDS(RectSizeDeltaTween, skipTween)
};

/// Gives the frame's top bar the height that the view sets for each place ("Top", "Half", "Bottom"), again whenever
/// the screen changes its size.
class HomeMenuUITopBarSizeDeltaTweenBinder final : public CanvasStatefulBase {
public:
    struct Setting {
        enum class Type : std::uint8_t { Ratio, Pixel, Reference };
        BOOST_DESCRIBE_NESTED_ENUM(Type, Ratio, Pixel, Reference)

        Type type = Type::Ratio;
        Engine::Handle<Engine::RectTransform> reference; ///< for `Reference`: the height of this rectangle
        float value = 1;
        float offset = 0;
    };
    struct SettingState {
        std::string stateName; ///< one or more states, separated by commas
        Setting setting;
    };

    void onCreated() override;
    void onDestroyed() override;
    void doChangeState(const std::string& state) override;
    void onResolutionChanged();
    /// Throws `ArgumentOutOfRangeException` for an unknown type.
    void executeState(const Setting& setting);

private:
    std::vector<std::pair<std::set<std::string>, Setting>> generateStateDict() const;

    Engine::Handle<RectSizeDeltaTween> myTween;
    std::vector<SettingState> settings;

    std::vector<std::pair<std::set<std::string>, Setting>> stateDict;
    Registration reg;
    Registration pendingState;

    ENGINE_FIELDS(CanvasStatefulBase, myTween, settings)
};

BOOST_DESCRIBE_STRUCT(HomeMenuUITopBarSizeDeltaTweenBinder::Setting, (), (type, reference, value, offset))
BOOST_DESCRIBE_STRUCT(HomeMenuUITopBarSizeDeltaTweenBinder::SettingState, (), (stateName, setting))

} // namespace Kelvo::Marchfall::UI
