// Path grids: cell lookup, the search's rules, FindPath's start, target, retry and repeat
// rules, shortening and nudging, and properties over random grids checked against the search
// as first written.
#include <gtest/gtest.h>

#include <cmath>

#include "PathTesting.h"
#include "Scene/PathGrid.h"

namespace {

using math::Vec3;
using pathtest::MapCell;
using pathtest::MapGrid;
using Path = std::vector<Vec3>;

// Cell centres of map cells at height 0.
Vec3 Centre(int row, int column) { return {16.0f * column + 8, 0, 16.0f * row + 8}; }

// Rectangles of random size and place around the zero lines, at no whole coordinates.
std::unique_ptr<Astart> RandomRectanglesGrid(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> corner(-300.3f, 200.7f);
    std::uniform_real_distribution<float> extent(20.1f, 180.9f);
    std::vector<std::unique_ptr<AreaRectangle>> boxes;
    for (int i = 0; i < 12; ++i) {
        const float x = corner(random), z = corner(random);
        boxes.push_back(pathtest::Ground(x, z, x + extent(random), z + extent(random)));
    }
    return std::make_unique<Astart>(pathtest::Pointers(boxes), "Test.xwf");
}

TEST(PathGridLookup, MatchesAScanOverAllCells) {
    // Corners below zero that are not whole make the cells beside the zero lines overlap; the
    // first cell in scan order must win there too.
    std::vector<std::unique_ptr<Astart>> grids;
    const auto box = pathtest::Ground(-40.5f, -20.25f, 40, 20);
    grids.push_back(std::make_unique<Astart>(std::vector<const AreaRectangle*>{box.get()}, "Test.xwf"));
    grids.push_back(RandomRectanglesGrid(7));
    grids.push_back(RandomRectanglesGrid(8));
    grids.push_back(MapGrid(pathtest::RandomMap(12, 0.2, 8)));
    std::mt19937 random(11);
    for (const auto& grid : grids) {
        std::uniform_real_distribution<float> x(grid->OriginX() - 20, grid->OriginX() + grid->Width() + 20);
        std::uniform_real_distribution<float> z(grid->OriginZ() - 20, grid->OriginZ() + grid->Depth() + 20);
        int onCells = 0;
        for (int i = 0; i < 4000; ++i) {
            // Every other point on whole units, where cells meet.
            const float px = i % 2 ? std::round(x(random)) : x(random);
            const float pz = i % 2 ? std::round(z(random)) : z(random);
            const int cell = grid->CellAt(px, pz);
            ASSERT_EQ(cell, pathtest::ScanCellAt(*grid, px, pz)) << px << ", " << pz;
            onCells += cell >= 0;
        }
        EXPECT_GT(onCells, 1000);
    }
    // The point one unit past the zero line lies in both cells beside it; the first one holds it.
    EXPECT_EQ(grids[0]->CellAt(7.7f, 0), grids[0]->Columns() + 2);
    EXPECT_EQ(grids[0]->CellAt(std::nanf(""), 0), -1);
}

TEST(PathGridLookup, NeighboursRunInTheirFixedOrder) {
    const auto grid = MapGrid({"...", "...", "..."});
    const int centre = MapCell(*grid, 1, 1);
    const int expected[8] = {MapCell(*grid, 0, 0), MapCell(*grid, 0, 1), MapCell(*grid, 0, 2), MapCell(*grid, 2, 0),
                             MapCell(*grid, 2, 1), MapCell(*grid, 2, 2), MapCell(*grid, 1, 0), MapCell(*grid, 1, 2)};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(grid->Neighbour(centre, k), expected[k]) << k;
    const int corner = MapCell(*grid, 0, 0);
    for (int k : {0, 1, 2, 3, 6}) EXPECT_EQ(grid->Neighbour(corner, k), -1) << k;
}

TEST(PathGridSearch, NeverCutsACorner) {
    struct Case {
        std::vector<std::string> map;
        bool found;
    };
    const Case cases[] = {
        {{".#", "#."}, false},  // touching only at a corner: not connected
        {{"..", "#."}, true},   // around the one blocked cell
        {{".#", ".."}, true},
    };
    for (const Case& c : cases) {
        const auto grid = MapGrid(c.map);
        const auto cells = grid->Search(MapCell(*grid, 0, 0), MapCell(*grid, 1, 1));
        ASSERT_EQ(cells.has_value(), c.found) << c.map[0] << "/" << c.map[1];
        if (cells) {
            EXPECT_EQ(cells->size(), 3u) << "the diagonal step is refused";
        }
    }
}

TEST(PathGridSearch, OfEqualCostsTheLatestIsTakenFirst) {
    // The two ways around the block cost the same; the lower one's first cell is opened after
    // the upper one's, so the search goes below.
    const auto grid = MapGrid({"...", ".#.", "..."});
    const auto cells = grid->Search(MapCell(*grid, 1, 0), MapCell(*grid, 1, 2));
    ASSERT_TRUE(cells);
    const std::vector<int> below = {MapCell(*grid, 1, 0), MapCell(*grid, 2, 0), MapCell(*grid, 2, 1),
                                    MapCell(*grid, 2, 2), MapCell(*grid, 1, 2)};
    EXPECT_EQ(*cells, below);
    EXPECT_EQ(pathtest::SortedListSearch(*grid, MapCell(*grid, 1, 0), MapCell(*grid, 1, 2)), cells);
}

TEST(PathGridFindPath, StartAndTargetRules) {
    struct Case {
        const char* name;
        std::vector<std::string> map;
        Vec3 start, target;
        Astart::PathOptions options;
        bool found;
        Path path;
    };
    const Case cases[] = {
        {"straight walk across open ground", {"......", "......", "......"}, Centre(0, 0), Centre(2, 5), {}, true,
         {Centre(2, 5)}},
        {"neighbouring cells: one point, the target's centre", {"...", "..."}, Centre(0, 0), {30, 0, 20}, {}, true,
         {Centre(1, 1)}},
        {"within one cell: its centre", {"..."}, {3, 0, 3}, {12, 0, 13}, {}, true, {Centre(0, 0)}},
        {"a corner is kept where the way turns", {".....", "####.", "####."}, Centre(0, 0), Centre(2, 4), {}, true,
         {Centre(0, 4), Centre(2, 4)}},
        {"blocked target snaps to the last cell on the line", {"....#"}, Centre(0, 0), Centre(0, 4), {}, true,
         {Centre(0, 3)}},
        {"target beyond the ground snaps to its edge", {"....."}, Centre(0, 0), {500, 0, 8}, {}, true, {Centre(0, 4)}},
        {"a blocked target along z", {".", ".", ".", "#"}, Centre(0, 0), {8.0005f, 0, 56}, {}, true, {Centre(2, 0)}},
        {"exact refuses a blocked target", {"....#"}, Centre(0, 0), Centre(0, 4), {.exact = true}, false, {}},
        {"start beside the ground begins on the first cell around", {"...."}, {8, 0, -8}, Centre(0, 3), {}, true,
         {Centre(0, 3)}},
        {"start beside the ground cannot snap a target", {"...#"}, {8, 0, -8}, Centre(0, 3), {}, false, {}},
        {"start far from the ground", {"...."}, {200, 0, 200}, Centre(0, 3), {}, false, {}},
        {"unreachable target without retry", {"..#..", "..#.."}, Centre(0, 0), Centre(0, 4), {}, false, {}},
        {"unreachable target with retry snaps on the line", {"..#..", "..#.."}, Centre(0, 0), Centre(0, 4),
         {.retry = true}, true, {Centre(0, 1)}},
        {"cells touching at a corner stay apart even with retry", {".#", "#."}, Centre(0, 0), Centre(1, 1),
         {.retry = true}, false, {}},
    };
    for (const Case& c : cases) {
        const auto grid = MapGrid(c.map);
        Path path;
        EXPECT_EQ(grid->FindPath(c.start, c.target, path, c.options), c.found) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
    }
}

TEST(PathGridFindPath, ASecondClickIntoTheSameCellKeepsThePath) {
    const auto grid = MapGrid({"......", "......", "......", "......"});
    Path path;
    ASSERT_TRUE(grid->FindPath(Centre(0, 0), Centre(3, 5), path, {}));
    const Path first = path;
    // From elsewhere, into the same cell: nothing changes.
    EXPECT_TRUE(grid->FindPath({40, 0, 30}, {90, 0, 60}, path, {}));
    EXPECT_EQ(path, first);
    // Another cell: a new path from the new start.
    EXPECT_TRUE(grid->FindPath({40, 0, 30}, Centre(0, 5), path, {}));
    EXPECT_NE(path, first);

    // A target on no cell never matches a path that ends on no cell: the walk is planned anew.
    path = {{1000, 0, 1000}};
    EXPECT_TRUE(grid->FindPath(Centre(0, 0), {2000, 0, 2000}, path, {}));
    EXPECT_EQ(path, Path{Centre(3, 3)});
}

TEST(PathGridFindPath, FailureEmptiesThePath) {
    const auto grid = MapGrid({"..#.."});
    Path path = {{1, 2, 3}};
    EXPECT_FALSE(grid->FindPath(Centre(0, 0), Centre(0, 4), path, {.exact = true}));
    EXPECT_TRUE(path.empty());
}

TEST(PathGridSmoothing, TwoPointsAreNeverShortened) {
    const auto grid = MapGrid({"...", "###", "..."});
    // Across the wall: the points do not see each other, but two points stay two.
    Path path = {Centre(0, 0), Centre(2, 2)};
    EXPECT_FALSE(grid->CanSee(path[0], path[1]));
    grid->SimplifyPath(path);
    EXPECT_EQ(path, (Path{Centre(0, 0), Centre(2, 2)}));
}

TEST(PathGridSmoothing, KeepsTurnsThatCannotBeSkipped) {
    const auto grid = MapGrid({".....", ".###.", "....."});
    // Along the top and down the right side: the turn at the top right is needed.
    Path path = {Centre(0, 0), Centre(0, 1), Centre(0, 2), Centre(0, 3), Centre(0, 4), Centre(1, 4), Centre(2, 4)};
    grid->SimplifyPath(path);
    EXPECT_EQ(path, (Path{Centre(0, 0), Centre(0, 4), Centre(2, 4)}));
    // A straight run is cut to its ends.
    Path open = {Centre(0, 0), Centre(0, 1), Centre(0, 2), Centre(0, 3)};
    grid->SimplifyPath(open);
    EXPECT_EQ(open, (Path{Centre(0, 0), Centre(0, 3)}));
    // A line that only touches a blocked cell's corner is no line of sight.
    EXPECT_FALSE(grid->CanSee(Centre(1, 0), Centre(0, 1)));
    EXPECT_TRUE(grid->CanSee(Centre(0, 0), Centre(2, 0)));
}

TEST(PathGridSmoothing, NudgeMovesAwayFromBlockedDiagonals) {
    const auto grid = MapGrid({"#...", "....", "...."});
    struct Case {
        Vec3 point, moved;
    };
    const Case cases[] = {
        {Centre(1, 1), Centre(1, 1) + Vec3{8, 0, 8}},  // the cell up-left is blocked
        {Centre(1, 2), Centre(1, 2)},                   // nothing blocked around
        {Centre(0, 2), Centre(0, 2) + Vec3{0, 0, 16}},  // beyond the first row is no cell: both moves add up
        {Centre(2, 3), Centre(2, 3) + Vec3{-8, 0, -8}},  // blocked beyond the last row and column
    };
    for (const Case& c : cases) {
        Path path = {c.point};
        grid->NudgePath(path);
        EXPECT_EQ(path[0], c.moved) << c.point.x << " " << c.point.z;
    }
    // FindPath nudges only when asked and not exact.
    Path nudged, exact;
    ASSERT_TRUE(grid->FindPath(Centre(2, 3), Centre(1, 1), nudged, {.nudge = true}));
    ASSERT_TRUE(grid->FindPath(Centre(2, 3), Centre(1, 1), exact, {.exact = true, .nudge = true}));
    EXPECT_EQ(nudged.back(), (Centre(1, 1) + Vec3{8, 0, 8}));
    EXPECT_EQ(exact.back(), Centre(1, 1));
}

// ---- Properties over random grids ----------------------------------------------------------------

// Whether the segment passes through the open square of a cell.
bool CrossesInterior(const Vec3& a, const Vec3& b, const Astart::Node& cell) {
    double low = 0, high = 1;
    const auto clip = [&](double from, double delta, double min, double max) {
        if (delta == 0) {
            if (!(min < from && from < max)) high = -1;
            return;
        }
        const double t0 = (min - from) / delta, t1 = (max - from) / delta;
        low = std::max(low, std::min(t0, t1));
        high = std::min(high, std::max(t0, t1));
    };
    clip(a.x, b.x - a.x, cell.x, cell.x + 16);
    clip(a.z, b.z - a.z, cell.z, cell.z + 16);
    return high - low > 1e-9;
}

TEST(PathGridProperties, TheHeapSearchFindsTheSortedListSearchsPaths) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const int size = 8 + static_cast<int>(seed % 5) * 6;
        const auto grid = MapGrid(pathtest::RandomMap(size, 0.15 + 0.05 * (seed % 6), seed));
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> cell(0, grid->CellCount() - 1);
        for (int pair = 0; pair < 12; ++pair) {
            int start = cell(random), target = cell(random);
            if (!grid->Walkable(start) || !grid->Walkable(target)) continue;
            ASSERT_EQ(grid->Search(start, target), pathtest::SortedListSearch(*grid, start, target))
                << "seed " << seed << ": " << start << " -> " << target;
        }
    }
}

TEST(PathGridProperties, NoPathSegmentCrossesABlockedCell) {
    int found = 0;
    for (unsigned seed = 100; seed < 140; ++seed) {
        const auto grid = MapGrid(pathtest::RandomMap(20, 0.3, seed));
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> coordinate(-10, 16 * 20 + 10);
        for (int walk = 0; walk < 10; ++walk) {
            const Vec3 start{coordinate(random), 0, coordinate(random)};
            const Vec3 target{coordinate(random), 0, coordinate(random)};
            Path path;
            if (!grid->FindPath(start, target, path, {.retry = true})) continue;
            ++found;
            Path points = path;
            points.insert(points.begin(), grid->CellPoint(grid->StartCell(start)));
            for (size_t i = 0; i + 1 < points.size(); ++i) {
                for (int cell = 0; cell < grid->CellCount(); ++cell) {
                    if (grid->Walkable(cell)) continue;
                    ASSERT_FALSE(CrossesInterior(points[i], points[i + 1], grid->NodeAt(cell)))
                        << "seed " << seed << ", walk " << walk << ", segment " << i << ", cell " << cell;
                }
            }
        }
    }
    EXPECT_GT(found, 100) << "too few walks found a path to say anything";
}

}  // namespace
