#pragma once

#include "engine/math/vector.h"
#include "game/info/namespaces.h"

/// Keeps units from standing on one another: the field is divided into square cells, and a unit reserves the one it
/// stands in. No search reserves anything; whoever accepts a handle reserves it, and frees it on leaving.
namespace Kelvo::Marchfall::Dungeon::WorldGrid {

/// The answer of a search. A default one stands for no cell.
struct Handle {
    bool isValid = false;
    Engine::Vec2i gridPosition{};
    Engine::Vec2 worldPosition{};
};

/// Both free every cell.
void initialize(float gridSize, int searchDepth);
void clear();

float gridSize();
int reservedCount();

/// Both ignore a handle that is not valid.
void reserve(const Handle& handle);
void free(const Handle& handle);
bool isGridAvailable(Engine::Vec2i cell);

Engine::Vec2i convertToGridPosition(Engine::Vec2 point);
Engine::Vec2 convertToWorldPosition(Engine::Vec2i cell);
Engine::Vec2 clampToGridWorldPosition(Engine::Vec2 point, float gridSize);

/// The point itself, if its cell is free.
Handle tryGetPosition(Engine::Vec2 startPosition);
/// The nearest free cell, preferring those that lie in `direction`.
Handle getAvailablePosition(Engine::Vec2 startPosition, Engine::Vec2 direction);
/// The target point itself, or else the nearest free cell, preferring the side that the unit comes from.
Handle getTargetNearestAvailableGrid(Engine::Vec2 targetPosition, Engine::Vec2 faceTargetDirection, int maxSearchDepth);
/// The free cell within that distance of the target that lies farthest toward the source.
Handle getTargetFarthestAvailableGridInDistance(Engine::Vec2 sourcePosition, Engine::Vec2 targetPosition,
                                                float distanceFromTarget);

} // namespace Kelvo::Marchfall::Dungeon::WorldGrid
