#pragma once

#include "engine/math/rect.h"
#include "engine/scene/component.h"
#include "game/info/namespaces.h"

#include <optional>
#include <vector>

namespace Kelvo::Marchfall::Tutorial {

/// Beside a hint of the guide: the widgets that, while up, cover the one that it points at, as the hero's page covers
/// the list of heroes. The hint stays under them, but the caption does not speak of what the player cannot see.
class GuideHint final : public Engine::Component {
public:
    /// Whether one of `hiddenBy` is up.
    bool isHidden() const;

private:
    std::vector<std::string> hiddenBy;

    ENGINE_FIELDS(Engine::Component, hiddenBy)
};

/// Keeps the guide's caption clear of what its step points at. It stands beside the hints of its look and moves its
/// card next to the last hint shown: above it when that lies in the lower half of the screen, below it otherwise, past
/// the other hints and the widgets that claim one of `clear`, and within the safe area. While its look has hints and
/// none is shown (or each is under a widget that hides it), the step is done or out of sight, and so is the card; a
/// look without hints leaves the card where its template puts it, but for a widget of `clear` that is up there, which
/// it moves above until that goes.
class GuideCaption final : public Engine::Component {
public:
    /// Where a card of `size` goes beside `target` without covering it or any of `blocked`, within `area`; all in the
    /// same space, y up. `gap` is the room kept around each.
    static Engine::Rect place(Engine::Vec2 size, const Engine::Rect& target, const std::vector<Engine::Rect>& blocked,
                              const Engine::Rect& area, float gap);

    void onLateFrame() override;

private:
    /// The rectangles in pixels of the hints beside it that are shown, in their order.
    std::vector<Engine::Rect> shownHints(bool& hasHints) const;
    /// The rectangles in pixels of the widgets of `clear` that are up.
    std::vector<Engine::Rect> shownClear() const;
    /// The look's rectangle within the safe area, in pixels.
    Engine::Rect lookArea() const;
    /// Without hints: the card stands where its template puts it, but above a widget of `clear` that is up there.
    void keepAtHome(Engine::SceneObject& card);

    std::vector<std::string> clear;   ///< ids of the widgets that the player must see besides the target, while shown
    float gap = 24;                   ///< around each, in the canvas's units
    float handRoom = 64;              ///< above a hint, where its hand rests, in the canvas's units
    std::optional<Engine::Vec2> home; ///< the card's place from its template, kept once it may be moved off it

    ENGINE_FIELDS(Engine::Component, clear, gap, handRoom)
};

} // namespace Kelvo::Marchfall::Tutorial
