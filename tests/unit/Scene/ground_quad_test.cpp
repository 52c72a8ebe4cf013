// Ground quads and the grid built from them: corners, the point test, heights on sloped
// grounds, cell heights, and the messages of bad grounds.
#include <gtest/gtest.h>

#include <cmath>

#include "PathTesting.h"
#include "Scene/GroundQuad.h"
#include "Scene/PathGrid.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"

namespace {

using pathtest::Ground;

// A box of size (sx, sz) turned by `rotation` and moved to `centre`.
std::unique_ptr<AreaRectangle> TurnedGround(float sx, float sz, const math::Matrix& rotation, math::Vec3 centre,
                                            const std::string& name = "Ground_Slope") {
    // Height 10; the rotation is applied before the move, so the box turns about its own centre
    // and is then moved to centre.
    auto box = std::make_unique<AreaRectangle>();
    box->name = name;
    box->size = {sx, 10, sz};
    box->worldMatrix = rotation * math::Translation(centre);
    return box;
}

void ExpectNear(const math::Vec3& actual, const math::Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Corners run (min x, min z), (min x, max z), (max x, max z), (max x, min z), at the ground's
// surface height, here 7.
TEST(GroundQuad, CornersRunAroundTheBaseInBoxOrder) {
    const auto box = Ground(-50, 100, 150, 140, 7);
    const cubic quad = MakeCubic(*box);
    ExpectNear(quad.corners[0], {-50, 7, 100});
    ExpectNear(quad.corners[1], {-50, 7, 140});
    ExpectNear(quad.corners[2], {150, 7, 140});
    ExpectNear(quad.corners[3], {150, 7, 100});

    // Turned a quarter about y: the box-local x runs along -z.
    const auto turned = TurnedGround(40, 20, math::RotationY(std::acos(0.0f)), {0, 0, 0});
    const cubic quarter = MakeCubic(*turned);
    ExpectNear(quarter.corners[0], {-10, 0, 20});
    ExpectNear(quarter.corners[2], {10, 0, -20});
}

// Points on the border count as inside and 0.01 past it as outside. The diamond is a 100 square
// turned 45 degrees, reaching about 70.7 from the centre along each axis: (0, 70) is inside, (0,
// 71) is not, (60, 60) falls beyond a diagonal edge and (30, 30) is inside.
TEST(GroundQuad, PointTestCountsEdgesAsInside) {
    const cubic quad = MakeCubic(*Ground(0, 0, 100, 50));
    const cubic diamond = MakeCubic(*TurnedGround(100, 100, math::RotationY(0.7853982f), {0, 0, 0}));
    struct Case {
        const cubic* quad;
        float x, z;
        bool inside;
    };
    const Case cases[] = {
        {&quad, 50, 25, true},      {&quad, 0, 0, true},         {&quad, 100, 50, true},   {&quad, 100.01f, 25, false},
        {&quad, 50, -0.01f, false}, {&quad, -30, 25, false},     {&diamond, 0, 0, true},   {&diamond, 0, 70, true},
        {&diamond, 0, 71, false},   {&diamond, 60, 60, false},   {&diamond, 30, 30, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContainsPoint(*c.quad, c.x, c.z), c.inside) << c.x << ", " << c.z;
    }
}

TEST(GroundQuad, HeightFollowsTheSlopeAcrossTheLevelEdge) {
    // Rising along z by half a unit per unit: the edge from corner 1 to 2 (along x) is level.
    const float rise = std::atan(0.5f);
    // The box is lengthened by 1 / cos(rise) so its tilted footprint stays 64 by 64; centred at
    // height 16, z = 20 gives 16 + 0.5 × 20 = 26 and z = -32 gives 0.
    const auto alongZ = TurnedGround(64, 64 / std::cos(rise), math::RotationX(-rise), {0, 16, 0});
    const cubic zSlope = MakeCubic(*alongZ);
    // On a one-way slope one pair of edges stays level; FindLevelEdge names which, and HeightAt
    // interpolates across it.
    EXPECT_EQ(FindLevelEdge(zSlope), LevelEdge::Second);
    // Rising along x: the edge from corner 0 to 1 (along z) is level.
    const auto alongX = TurnedGround(64 / std::cos(rise), 64, math::RotationZ(rise), {0, 16, 0});
    const cubic xSlope = MakeCubic(*alongX);
    EXPECT_EQ(FindLevelEdge(xSlope), LevelEdge::First);
    struct Case {
        const cubic* quad;
        float x, z, height;
    };
    const Case cases[] = {{&zSlope, 0, 0, 16}, {&zSlope, 10, 20, 26}, {&zSlope, -30, -32, 0},
                          {&xSlope, 0, 0, 16}, {&xSlope, 20, 10, 26}, {&xSlope, -32, 30, 0}};
    for (const Case& c : cases) {
        const auto height = HeightAt(*c.quad, c.x, c.z);
        ASSERT_TRUE(height);
        EXPECT_NEAR(*height, c.height, 1e-2f) << c.x << ", " << c.z;
    }
}

TEST(GroundQuad, TwoWaySlopeHasNoHeight) {
    // Tilted about both x and z no edge is level, so no height is given at all, not even at the
    // centre.
    const auto box = TurnedGround(64, 64, math::RotationX(0.3f) * math::RotationZ(0.3f), {0, 0, 0});
    const cubic quad = MakeCubic(*box);
    EXPECT_EQ(FindLevelEdge(quad), LevelEdge::None);
    EXPECT_FALSE(HeightAt(quad, 0, 0));
}

TEST(GroundQuad, DegenerateQuadHoldsNothing) {
    // Zero width along x leaves the quad with no area, so it contains no point.
    const cubic flat = MakeCubic(*Ground(0, 0, 0, 50));
    EXPECT_FALSE(ContainsPoint(flat, 0, 10));
    cubic damaged = MakeCubic(*Ground(0, 0, 50, 50));
    // A single NaN coordinate is enough for IsFinite to reject the quad.
    damaged.corners[2].x = std::nanf("");
    EXPECT_FALSE(IsFinite(damaged));
}

// ---- Grids -------------------------------------------------------------------------------------

TEST(PathGridBuild, CellsCoverTheBoundsOfAllGrounds) {
    // Together a and b span x 0..100 and z 0..80, so the grid starts at the origin with 1 + 100 /
    // 16 = 7 columns and 1 + 80 / 16 = 6 rows of 16-unit cells.
    const auto a = Ground(0, 0, 56, 32);
    const auto b = Ground(56, 0, 100, 80);
    const Astart grid({a.get(), b.get()}, "Test.xwf");
    EXPECT_EQ(grid.OriginX(), 0);
    EXPECT_EQ(grid.OriginZ(), 0);
    EXPECT_EQ(grid.Width(), 100);
    EXPECT_EQ(grid.Depth(), 80);
    EXPECT_EQ(grid.Columns(), 1 + 100 / 16);
    EXPECT_EQ(grid.Rows(), 1 + 80 / 16);
    // A cell needs all four corners on one ground: the cells across the join of a and b do not
    // count, nor does the last column, which is narrower than a cell.
    const std::vector<std::string> expected = {"...#..#", "...#..#", "####..#", "####..#", "####..#", "#######"};
    for (int row = 0; row < grid.Rows(); ++row) {
        std::string line;
        // Cells are numbered row by row: row × Columns + column.
        for (int column = 0; column < grid.Columns(); ++column) line += grid.Walkable(row * grid.Columns() + column) ? '.' : '#';
        EXPECT_EQ(line, expected[row]) << "row " << row;
    }
}

TEST(PathGridBuild, CornersAreTruncatedTowardZero) {
    // From x = -40.5: -40, -24, -8, 7, 23 — the cells on each side of zero overlap by one.
    const auto box = Ground(-40.5f, -20.25f, 40, 20);
    const Astart grid({box.get()}, "Test.xwf");
    EXPECT_EQ(grid.NodeAt(0).x, -40);
    EXPECT_EQ(grid.NodeAt(2).x, -8);
    EXPECT_EQ(grid.NodeAt(3).x, 7);
    // The same holds along z from -20.25: -4.25 truncates to -4 and 11.75 to 11.
    EXPECT_EQ(grid.NodeAt(grid.Columns()).z, -4);
    EXPECT_EQ(grid.NodeAt(2 * grid.Columns()).z, 11);
}

TEST(PathGridBuild, CellHeightsFollowASlopeInEitherDirection) {
    const float rise = std::atan(0.25f);
    // 128 by 128 in x-z, rising along z from 0.5 at z = 0 to 32.5 at z = 128.
    const auto alongZ = TurnedGround(128, 128 / std::cos(rise), math::RotationX(-rise), {64, 16.5f, 64});
    const Astart zGrid({alongZ.get()}, "Test.xwf");
    // And the same rising along x.
    const auto alongX = TurnedGround(128 / std::cos(rise), 128, math::RotationZ(rise), {64, 16.5f, 64});
    const Astart xGrid({alongX.get()}, "Test.xwf");
    for (int i = 0; i < 7; ++i) {
        // CellAt takes world x and z and gives the cell index, or -1 outside the grid; row i's
        // centre lies at 8 + 16 i.
        const int zCell = zGrid.CellAt(40, 8 + 16.0f * i);
        const int xCell = xGrid.CellAt(8 + 16.0f * i, 40);
        ASSERT_GE(zCell, 0);
        ASSERT_GE(xCell, 0);
        // The height at the centre, 0.25 (16 i + 8) + 0.5, truncated.
        EXPECT_EQ(zGrid.NodeAt(zCell).height, 4 * i + 2) << i;
        EXPECT_EQ(xGrid.NodeAt(xCell).height, 4 * i + 2) << i;
    }
}

TEST(PathGridBuild, TwoWaySlopeIsReportedOnceAndStandsLevel) {
    platform::MessageCapture messages;
    platform::LogCapture log;
    // Turned about both x and z, this ground has no level edge.
    const auto bad = TurnedGround(128, 128, math::RotationX(0.2f) * math::RotationZ(0.2f), {64, 30, 64}, "Ground_Bad");
    const auto good = Ground(200, 0, 264, 64, 5);
    const Astart grid({bad.get(), good.get()}, "Hall.xwf");
    // The pop-up message names nothing, while the log names the file and the ground.
    ASSERT_EQ(messages.Texts(), std::vector<std::string>{"the cubic is not valid!"});
    EXPECT_TRUE(log.Contains("Hall.xwf: the ground Ground_Bad slopes in two directions"));
    const int badCell = grid.CellAt(64, 64);
    const int goodCell = grid.CellAt(232, 32);
    ASSERT_GE(badCell, 0);
    ASSERT_GE(goodCell, 0);
    // The bad ground's cells stand level at height 0, the good ground's at its height 5.
    EXPECT_EQ(grid.NodeAt(badCell).height, 0);
    EXPECT_EQ(grid.NodeAt(goodCell).height, 5);
}

TEST(PathGridBuild, DamagedAndOversizedGroundsAreRefusedWithTheirNames) {
    platform::MessageCapture messages;
    platform::LogCapture log;
    // A NaN size damages the ground; it is logged by name and left out of the quads, while the
    // fine ground still builds the grid.
    auto damaged = Ground(0, 0, 64, 64);
    damaged->name = "Ground_Broken";
    damaged->size.x = std::nanf("");
    const auto fine = Ground(0, 0, 64, 64);
    const Astart grid({damaged.get(), fine.get()}, "Yard.xwf");
    EXPECT_TRUE(log.Contains("Yard.xwf: the ground Ground_Broken has a damaged matrix or size"));
    EXPECT_EQ(grid.Quads().size(), 1u);
    EXPECT_GE(grid.CellAt(32, 32), 0);

    // A square 2,000,000 units across exceeds the grid's size limit: one message naming the file,
    // no cells, and CellAt gives -1.
    const auto huge = Ground(-1e6f, -1e6f, 1e6f, 1e6f);
    const Astart none({huge.get()}, "Huge.xwf");
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("Huge.xwf: the walking area is too large"), std::string::npos);
    EXPECT_EQ(none.CellCount(), 0);
    EXPECT_EQ(none.CellAt(0, 0), -1);

    // With no grounds there are no cells, and FindPath fails.
    Astart empty({}, "Empty.xwf");
    EXPECT_EQ(empty.CellCount(), 0);
    std::vector<math::Vec3> path;
    EXPECT_FALSE(empty.FindPath({0, 0, 0}, {10, 0, 10}, path, {}));
}

}  // namespace
