#include "game/battle/world/world_grid.h"

#include "core/log.h"
#include "core/numbers/math.h"
#include "core/singleton.h"

#include <algorithm>
#include <array>
#include <fmt/core.h>
#include <limits>
#include <vector>

namespace Kelvo::Marchfall::Dungeon::WorldGrid {
namespace {

using Engine::Vec2;
using Cell = Engine::Vec2i;
using SearchOrder = std::array<Cell, 8>;

constexpr int maxGridRange = 50;

/// A set of cells that keeps its memory: open addressing with linear probing, where a removal shifts back the entries
/// that follow it instead of leaving a mark. A battle reserves a cell for about each unit, and a search checks a few
/// hundred, so each operation must cost the same however many there are.
class CellSet {
public:
    bool contains(Cell cell) const { return count > 0 && find(keyOf(cell)) != none; }
    int size() const { return static_cast<int>(count); }
    void clear() {
        if (count > 0)
            used.assign(used.size(), false);
        count = 0;
    }

    void remove(Cell cell) {
        if (count == 0)
            return;
        std::size_t hole = find(keyOf(cell));
        if (hole == none)
            return;
        --count;
        used[hole] = false;
        for (std::size_t next = (hole + 1) & mask();; next = (next + 1) & mask()) {
            if (!used[next])
                return;
            const std::size_t home = homeOf(keys[next]);
            // It stays when its home lies after the hole, up to where it stands.
            const bool stays = hole <= next ? hole < home && home <= next : hole < home || home <= next;
            if (stays)
                continue;
            keys[hole] = keys[next];
            used[hole] = true;
            used[next] = false;
            hole = next;
        }
    }

    /// False when it was there already.
    bool add(Cell cell) {
        if ((count + 1) * 2 > keys.size())
            grow();
        const std::uint64_t key = keyOf(cell);
        std::size_t place = homeOf(key);
        for (; used[place]; place = (place + 1) & mask()) {
            if (keys[place] == key)
                return false;
        }
        keys[place] = key;
        used[place] = true;
        ++count;
        return true;
    }

private:
    static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

    static std::uint64_t keyOf(Cell cell) {
        return std::uint64_t{static_cast<std::uint32_t>(cell.x)} << 32 | static_cast<std::uint32_t>(cell.y);
    }

    std::size_t mask() const { return keys.size() - 1; }

    std::size_t homeOf(std::uint64_t key) const {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return static_cast<std::size_t>(key) & mask();
    }

    std::size_t find(std::uint64_t key) const {
        for (std::size_t place = homeOf(key); used[place]; place = (place + 1) & mask()) {
            if (keys[place] == key)
                return place;
        }
        return none;
    }

    void grow() {
        std::vector<std::uint64_t> oldKeys(std::max<std::size_t>(keys.size() * 2, 64));
        std::vector<bool> oldUsed(oldKeys.size());
        std::swap(keys, oldKeys);
        std::swap(used, oldUsed);
        count = 0;
        for (std::size_t index = 0; index < oldKeys.size(); ++index) {
            if (oldUsed[index])
                add(unkeyed(oldKeys[index]));
        }
    }

    static Cell unkeyed(std::uint64_t key) {
        return {static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32)),
                static_cast<std::int32_t>(static_cast<std::uint32_t>(key))};
    }

    std::vector<std::uint64_t> keys; // a power of two in size, or empty
    std::vector<bool> used;
    std::size_t count = 0;
};

/// The cells that a breadth-first search from (0, 0) with one search order visits, in its order. Which cells are
/// reserved only decides where a search stops, never the order, so every search walks this one list, and a search of
/// depth n takes its first (2n + 1)^2 entries: ring k holds the cells k king moves away. Rings are added as a search
/// first needs them; a search passes only reserved cells before it stops, so the list stays within the reserved count.
class VisitOrder {
public:
    explicit VisitOrder(const SearchOrder& order) : order(order) {}

    /// The offset at that place of the order, adding the ring it lies on when it is not yet there.
    Cell at(std::size_t index) {
        while (index >= offsets.size())
            addRing();
        return offsets[index];
    }

private:
    void addRing() {
        if (offsets.empty()) {
            offsets.push_back({0, 0});
            rings = 1;
            return;
        }
        // The last ring was queued in order, and each cell of the next is queued when the first of them reaches it.
        const int ring = rings;
        const std::size_t lastRingStart = rings == 1 ? 0 : square(2 * ring - 3);
        const std::size_t lastRingEnd = offsets.size();
        const int side = 2 * ring + 1;
        queued.assign(static_cast<std::size_t>(side) * side, false);
        for (std::size_t index = lastRingStart; index < lastRingEnd; ++index) {
            for (const Cell step : order) {
                const Cell cell = offsets[index] + step;
                if (std::max(std::abs(cell.x), std::abs(cell.y)) != ring)
                    continue;
                const std::size_t place = static_cast<std::size_t>(cell.x + ring) * side + (cell.y + ring);
                if (queued[place])
                    continue;
                queued[place] = true;
                offsets.push_back(cell);
            }
        }
        ++rings;
    }

    static std::size_t square(int side) { return static_cast<std::size_t>(side) * side; }

    const SearchOrder& order;
    std::vector<Cell> offsets;
    std::vector<bool> queued;
    int rings = 0;
};

struct Grid : Singleton<Grid> {
    float gridSize = 5;
    int searchDepth = 3;
    CellSet reservedGrids;
    std::array<VisitOrder, 4> visitOrders{VisitOrder(up), VisitOrder(down), VisitOrder(left), VisitOrder(right)};

    static constexpr SearchOrder up{{{0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1}}};
    static constexpr SearchOrder down{{{0, -1}, {-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, 1}, {1, 1}}};
    static constexpr SearchOrder left{{{-1, 0}, {-1, -1}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {1, -1}, {1, 1}}};
    static constexpr SearchOrder right{{{1, 0}, {1, 1}, {1, -1}, {0, 1}, {0, -1}, {-1, 0}, {-1, 1}, {-1, -1}}};
};

/// Kept far inside the range of an int, so that stepping to a neighbour cannot overflow.
Cell nearestCell(Vec2 point) {
    constexpr int limit = 1 << 28;
    return glm::clamp(Cell(roundToInt(point.x), roundToInt(point.y)), -limit, limit);
}

VisitOrder& getVisitOrder(Vec2 direction) {
    std::array<VisitOrder, 4>& orders = Grid::instance().visitOrders;
    if (std::abs(direction.x) >= std::abs(direction.y))
        return direction.x > 0 ? orders[3] : orders[2];
    return direction.y > 0 ? orders[0] : orders[1];
}

Handle handleOf(Cell cell) {
    return {true, cell, convertToWorldPosition(cell)};
}

/// Ring by ring, each in the order's sequence.
Handle searchAround(Cell start, int depth, VisitOrder& order) {
    // Past the reserved cells there is always a free one, so a deeper search never gets farther.
    const std::size_t cellCount = static_cast<std::size_t>(Grid::instance().reservedGrids.size()) + 1;
    const std::uint64_t side = 2 * static_cast<std::uint64_t>(std::clamp(depth, 0, 1 << 28)) + 1;
    const std::size_t visits = static_cast<std::size_t>(std::min<std::uint64_t>(side * side, cellCount));
    for (std::size_t index = 0; index < visits; ++index) {
        if (const Cell cell = start + order.at(index); isGridAvailable(cell))
            return handleOf(cell);
    }
    return {};
}

} // namespace

void initialize(float newGridSize, int searchDepth) {
    Grid::instance().gridSize = newGridSize;
    Grid::instance().searchDepth = searchDepth;
    clear();
}

void clear() {
    Grid::instance().reservedGrids.clear();
}

float gridSize() {
    return Grid::instance().gridSize;
}

int reservedCount() {
    return Grid::instance().reservedGrids.size();
}

void reserve(const Handle& handle) {
    if (handle.isValid)
        Grid::instance().reservedGrids.add(handle.gridPosition);
}

void free(const Handle& handle) {
    if (handle.isValid)
        Grid::instance().reservedGrids.remove(handle.gridPosition);
}

bool isGridAvailable(Cell cell) {
    return !Grid::instance().reservedGrids.contains(cell);
}

Cell convertToGridPosition(Vec2 point) {
    return nearestCell(point / gridSize());
}

Vec2 convertToWorldPosition(Cell cell) {
    return Vec2(cell) * gridSize();
}

Vec2 clampToGridWorldPosition(Vec2 point, float cellSize) {
    return Vec2(nearestCell(point / cellSize)) * cellSize;
}

Handle tryGetPosition(Vec2 startPosition) {
    const Cell cell = convertToGridPosition(startPosition);
    return isGridAvailable(cell) ? Handle{true, cell, startPosition} : Handle{};
}

Handle getAvailablePosition(Vec2 startPosition, Vec2 direction) {
    return searchAround(convertToGridPosition(startPosition), Grid::instance().searchDepth, getVisitOrder(direction));
}

Handle getTargetNearestAvailableGrid(Vec2 targetPosition, Vec2 faceTargetDirection, int maxSearchDepth) {
    if (const Handle own = tryGetPosition(targetPosition); own.isValid)
        return own;
    return searchAround(convertToGridPosition(targetPosition), maxSearchDepth, getVisitOrder(-faceTargetDirection));
}

Handle getTargetFarthestAvailableGridInDistance(Vec2 sourcePosition, Vec2 targetPosition, float distanceFromTarget) {
    const int range = saturatingCast<int>(std::floor(std::max(distanceFromTarget / gridSize(), -1.f)));
    if (range > maxGridRange) {
        LogUtil::logError(fmt::format("Grid range exceeds maximum limit: {}", maxGridRange));
        return {};
    }
    const auto isAcceptable = [&](Cell cell) {
        const Vec2 gap = convertToWorldPosition(cell) - targetPosition;
        return glm::dot(gap, gap) < distanceFromTarget * distanceFromTarget && isGridAvailable(cell);
    };

    // From the source's side through the target to the far side, widening sideways at each step.
    const Vec2 forward = Engine::normalizedOrZero(targetPosition - sourcePosition);
    const Vec2 sideways(-forward.y, forward.x);
    const Vec2 center(convertToGridPosition(targetPosition));
    for (int step = -range; step <= range; ++step) {
        const Cell onLine = nearestCell(center + static_cast<float>(step) * forward);
        if (isAcceptable(onLine))
            return handleOf(onLine);
        for (int aside = 1; aside < range; ++aside) {
            for (const int side : {aside, -aside}) {
                if (const Cell cell = nearestCell(Vec2(onLine) + static_cast<float>(side) * sideways);
                    isAcceptable(cell))
                    return handleOf(cell);
            }
        }
    }
    return {};
}

} // namespace Kelvo::Marchfall::Dungeon::WorldGrid
