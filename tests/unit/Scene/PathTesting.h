#pragma once
// Grids for the walking tests and benchmarks: ground boxes drawn as character maps, random
// maps, and the search as first written (a sorted open list, a scan over all cells for each
// lookup), which the grid's own search must match path for path.
#include <algorithm>
#include <list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Scene/PathGrid.h"
#include "Scene/World.h"
#include "platform/math/Matrix.h"

namespace pathtest {

// A level ground box over [x0, x1] by [z0, z1] at height y.
inline std::unique_ptr<AreaRectangle> Ground(float x0, float z0, float x1, float z1, float y = 0,
                                             const std::string& name = "Ground_1") {
    auto box = std::make_unique<AreaRectangle>();
    box->name = name;
    box->size = {x1 - x0, 10, z1 - z0};
    box->worldMatrix = math::Translation((x0 + x1) / 2, y, (z0 + z1) / 2);
    return box;
}

// A map's walkable cells as ground boxes: '.' is walkable, anything else blocked; row r of the
// map covers z from 16 r, column c x from 16 c (plus the offsets). One box per run of '.'.
inline std::vector<std::unique_ptr<AreaRectangle>> MapGrounds(const std::vector<std::string>& map, float offsetX = 0,
                                                             float offsetZ = 0) {
    std::vector<std::unique_ptr<AreaRectangle>> boxes;
    for (size_t row = 0; row < map.size(); ++row) {
        const std::string& line = map[row];
        for (size_t column = 0; column < line.size();) {
            if (line[column] != '.') {
                ++column;
                continue;
            }
            size_t end = column;
            while (end < line.size() && line[end] == '.') ++end;
            const float z = offsetZ + 16.0f * static_cast<float>(row);
            boxes.push_back(Ground(offsetX + 16.0f * static_cast<float>(column), z,
                                   offsetX + 16.0f * static_cast<float>(end), z + 16, 0,
                                   "Ground_" + std::to_string(boxes.size())));
            column = end;
        }
    }
    return boxes;
}

inline std::vector<const AreaRectangle*> Pointers(const std::vector<std::unique_ptr<AreaRectangle>>& boxes) {
    std::vector<const AreaRectangle*> pointers;
    for (const auto& box : boxes) pointers.push_back(box.get());
    return pointers;
}

inline std::unique_ptr<Astart> MapGrid(const std::vector<std::string>& map, float offsetX = 0, float offsetZ = 0) {
    return std::make_unique<Astart>(Pointers(MapGrounds(map, offsetX, offsetZ)), "Test.xwf");
}

// A square map with about `blocked` of its cells blocked, the same for the same seed. Its four
// corners stay walkable, so the grid's cells line up with the map's.
inline std::vector<std::string> RandomMap(int size, double blocked, unsigned seed) {
    std::mt19937 random(seed);
    std::bernoulli_distribution isBlocked(blocked);
    std::vector<std::string> map(size, std::string(size, '.'));
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const bool edge = row == 0 || column == 0 || row == size - 1 || column == size - 1;
            if (!(edge && (row == column || row + column == size - 1)) && isBlocked(random)) map[row][column] = '#';
        }
    }
    return map;
}

// The cell of the map's row and column: its centre looked up.
inline int MapCell(const Astart& grid, int row, int column, float offsetX = 0, float offsetZ = 0) {
    return grid.CellAt(offsetX + 16.0f * static_cast<float>(column) + 8, offsetZ + 16.0f * static_cast<float>(row) + 8);
}

// ---- The search as first written ---------------------------------------------------------------

// The first walkable cell, scanning rows then columns, that holds the point.
inline int ScanCellAt(const Astart& grid, float x, float z) {
    for (int cell = 0; cell < grid.CellCount(); ++cell) {
        const Astart::Node& node = grid.NodeAt(cell);
        if (node.walkable && static_cast<float>(node.x) <= x && x < static_cast<float>(node.x + 16) &&
            static_cast<float>(node.z) <= z && z < static_cast<float>(node.z + 16)) {
            return cell;
        }
    }
    return -1;
}

// A* with the open list a sorted list: a node goes before the first node whose cost is greater
// than or equal to its own. The corner rule is checked for new nodes only.
inline std::optional<std::vector<int>> SortedListSearch(const Astart& grid, int start, int target) {
    enum { kOpen = 0, kClosed = 1, kNew = 2 };
    struct State {
        float f = 0;
        int parent = -1;
        int state = kNew;
    };
    std::vector<State> nodes(grid.CellCount());
    std::list<int> open;
    const auto insert = [&](int cell) {
        const auto before = std::find_if(open.begin(), open.end(), [&](int o) { return nodes[o].f >= nodes[cell].f; });
        open.insert(before, cell);
    };
    nodes[start].f = grid.Heuristic(start, target);
    nodes[start].state = kOpen;
    insert(start);
    while (!open.empty()) {
        const int current = open.front();
        open.pop_front();
        nodes[current].state = kClosed;
        if (current == target) {
            std::vector<int> cells;
            for (int cell = target; cell >= 0; cell = nodes[cell].parent) cells.insert(cells.begin(), cell);
            return cells;
        }
        for (int k = 0; k < Astart::kNeighbourCount; ++k) {
            const int next = grid.Neighbour(current, k);
            if (!grid.Walkable(next)) continue;
            State& node = nodes[next];
            const float candidate = nodes[current].f + Astart::StepCost(k) + grid.Heuristic(next, target);
            if (node.state == kNew) {
                if (!grid.MoveAllowed(current, k)) continue;
                node.f = candidate;
                node.parent = current;
                node.state = kOpen;
                insert(next);
            } else if (node.state == kOpen && candidate < node.f) {
                node.f = candidate;
                node.parent = current;
                open.remove(next);
                insert(next);
            } else if (node.state == kClosed && candidate < node.f) {
                node.f = candidate;
                insert(next);
            }
        }
    }
    return std::nullopt;
}

}  // namespace pathtest
