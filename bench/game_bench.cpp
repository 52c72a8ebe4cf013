// Walking grids on a 200 by 200 cell map with random obstacles: the path search with its
// binary-heap open list against the search as first written (a sorted list), the cell lookup
// by index against a scan over all cells, a whole FindPath, and building the grid.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "../tests/unit/Scene/PathTesting.h"
#include "Scene/PathGrid.h"

namespace {

constexpr int kMapSize = 200;

// A 200 by 200 map with the given percentage of blocked cells, its grid, and walkable start
// and target cells far apart (each within 25 cells of opposite corners) joined by a path.
struct Map {
    explicit Map(int blockedPercent)
        : cells(pathtest::RandomMap(kMapSize, blockedPercent / 100.0, 2024)), grid(pathtest::MapGrid(cells)) {
        std::mt19937 random(5);
        std::uniform_int_distribution<int> near(0, 24), far(kMapSize - 25, kMapSize - 1);
        // Denser maps may have no connected corners at all; give up rather than loop forever.
        for (int attempt = 0; pairs.size() < 8 && attempt < 10000; ++attempt) {
            const int start = pathtest::MapCell(*grid, near(random), near(random));
            const int target = pathtest::MapCell(*grid, far(random), far(random));
            if (start >= 0 && target >= 0 && grid->Search(start, target)) pairs.emplace_back(start, target);
        }
        if (pairs.empty()) throw std::runtime_error("no connected corners on the benchmark map");
    }
    std::vector<std::string> cells;
    std::unique_ptr<Astart> grid;
    std::vector<std::pair<int, int>> pairs;
};

Map& MapWith(int blockedPercent) {
    static std::map<int, std::unique_ptr<Map>> maps;
    auto& map = maps[blockedPercent];
    if (!map) map = std::make_unique<Map>(blockedPercent);
    return *map;
}

Astart& Grid() { return *MapWith(25).grid; }

template <class Search>
void RunSearches(benchmark::State& state, Search search) {
    Map& map = MapWith(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        const auto& [start, target] = map.pairs[i++ % map.pairs.size()];
        benchmark::DoNotOptimize(search(*map.grid, start, target));
    }
}

void BM_HeapSearch(benchmark::State& state) {
    RunSearches(state, [](Astart& grid, int start, int target) { return grid.Search(start, target); });
}
BENCHMARK(BM_HeapSearch)->Unit(benchmark::kMillisecond)->Arg(10)->Arg(25)->Arg(35);

void BM_SortedListSearch(benchmark::State& state) {
    RunSearches(state, [](Astart& grid, int start, int target) { return pathtest::SortedListSearch(grid, start, target); });
}
BENCHMARK(BM_SortedListSearch)->Unit(benchmark::kMillisecond)->Arg(10)->Arg(25)->Arg(35);

std::vector<std::pair<float, float>> RandomPoints() {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> coordinate(0, 16.0f * kMapSize);
    std::vector<std::pair<float, float>> points(1024);
    for (auto& point : points) point = {coordinate(random), coordinate(random)};
    return points;
}

void BM_CellLookup(benchmark::State& state) {
    const auto points = RandomPoints();
    size_t i = 0;
    for (auto _ : state) {
        const auto& [x, z] = points[i++ % points.size()];
        benchmark::DoNotOptimize(Grid().CellAt(x, z));
    }
}
BENCHMARK(BM_CellLookup);

void BM_ScanCellLookup(benchmark::State& state) {
    const auto points = RandomPoints();
    size_t i = 0;
    for (auto _ : state) {
        const auto& [x, z] = points[i++ % points.size()];
        benchmark::DoNotOptimize(pathtest::ScanCellAt(Grid(), x, z));
    }
}
BENCHMARK(BM_ScanCellLookup)->Unit(benchmark::kMicrosecond);

// A click across the map: lookups, search, shortening and nudging.
void BM_FindPath(benchmark::State& state) {
    std::vector<math::Vec3> path;
    RunSearches(state, [&path](Astart& grid, int start, int target) {
        path.clear();
        return grid.FindPath(grid.CellPoint(start), grid.CellPoint(target), path, {.retry = true, .nudge = true});
    });
}
BENCHMARK(BM_FindPath)->Unit(benchmark::kMillisecond)->Arg(25);

// Building the grid from the map's ground boxes (one a run of walkable cells in a row).
void BM_BuildGrid(benchmark::State& state) {
    const auto grounds = pathtest::MapGrounds(MapWith(25).cells);
    const auto boxes = pathtest::Pointers(grounds);
    for (auto _ : state) benchmark::DoNotOptimize(Astart(boxes, "Bench.xwf"));
    state.counters["grounds"] = static_cast<double>(boxes.size());
}
BENCHMARK(BM_BuildGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
