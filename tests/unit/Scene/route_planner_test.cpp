// Routes of scripted walks over ground quads, and where a walk line meets the circle around
// another character.
#include <gtest/gtest.h>

#include "PathTesting.h"
#include "Scene/RoutePlanner.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"

namespace {

using math::Vec3;
using Route = std::vector<Vec3>;

// Builds a flat, axis-aligned ground at height y and converts it to a cubic, the form that
// PlanRoute and the point tests take.
cubic Quad(float x0, float z0, float x1, float z1, float y = 0) { return MakeCubic(*pathtest::Ground(x0, z0, x1, z1, y)); }

// Coordinates may differ by up to 1e-3. A size mismatch stops the test before the loop, so no
// index runs past the shorter route.
void ExpectRoute(const Route& actual, const Route& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f) << "point " << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-3f) << "point " << i;
    }
}

TEST(RoutePlanner, PointsOnEdgesAreOutside) {
    const cubic quad = Quad(0, 0, 100, 50);
    // This is a 100 by 100 square around the origin, turned 45 degrees about y. A point is inside
    // when |x| + |z| is at most about 70.7, so (0, 70) and (35, 35) are in, while (0, 71) and (36,
    // 36) are out.
    const cubic turned = MakeCubic(*[] {
        auto box = pathtest::Ground(-50, -50, 50, 50);
        box->worldMatrix = math::RotationY(0.7853982f);
        return box;
    }());
    struct Case {
        const cubic* quad;
        float x, z;
        bool inside;
    };
    // Points exactly on an edge or a corner count as outside. A point 0.001 in from a corner
    // counts as inside.
    const Case cases[] = {{&quad, 50, 25, true},    {&quad, 0.001f, 49.999f, true}, {&quad, 0, 25, false},
                          {&quad, 100, 50, false},  {&quad, 50, 50, false},         {&quad, 101, 25, false},
                          {&turned, 0, 0, true},    {&turned, 0, 70, true},         {&turned, 0, 71, false},
                          {&turned, 35, 35, true},  {&turned, 36, 36, false}};
    for (const Case& c : cases) EXPECT_EQ(InsideCorners(*c.quad, c.x, c.z), c.inside) << c.x << ", " << c.z;
}

TEST(RoutePlanner, APointBelongsToAGroundAtItsLevel) {
    const cubic floor = Quad(0, 0, 100, 100, 10);
    auto rampBox = pathtest::Ground(0, 0, 100, 100);
    // The ramp is tilted about x and then moved, so its corners lie at different heights.
    rampBox->worldMatrix = math::RotationX(-0.5f) * math::Translation(50, 50, 50);
    const cubic ramp = MakeCubic(*rampBox);
    struct Case {
        const cubic* quad;
        Vec3 point;
        bool holds;
    };
    // The floor lies at height 10: points 19 above or below it count as held, and a point 21 above
    // does not.
    const Case cases[] = {
        {&floor, {50, 10, 50}, true},  {&floor, {50, 29, 50}, true},  {&floor, {50, -9, 50}, true},
        {&floor, {50, 31, 50}, false}, {&floor, {150, 10, 50}, false},
        // On the ramp, between the heights of its corners 0 and 2, however far from corner 0.
        {&ramp, {50, 50, 50}, true},   {&ramp, {50, ramp.corners[2].y + 1, 50}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(HoldsPoint(*c.quad, c.point), c.holds) << c.point.y;
}

TEST(RoutePlanner, WithinOneGroundTheRouteIsStraight) {
    const std::vector<cubic> quads = {Quad(-500, -500, -400, -400), Quad(0, 0, 200, 100)};
    // The far-off first ground plays no part, because start and target share the second ground, so
    // the route is just its two ends.
    ExpectRoute(PlanRoute(quads, {10, 0, 10}, {190, 0, 90}), {{10, 0, 10}, {190, 0, 90}});
}

TEST(RoutePlanner, CrossesOverlapsOnTheShortestSequenceOfGrounds) {
    // Start on S, target on T; a corridor on the right and a shorter one on the left join them.
    const cubic start = Quad(0, 0, 100, 100), target = Quad(0, 300, 100, 400);
    // Start and left overlap over x 0..10 and z 90..100, whose middle is (5, 95). Left and target
    // give (5, 305). The left corridor's waypoints lie nearer to x = 20 than the right one's at x
    // = 95, so its way is shorter.
    const cubic right = Quad(90, 90, 150, 310), left = Quad(-50, 90, 10, 310);
    const std::vector<cubic> quads = {start, right, left, target};
    ExpectRoute(PlanRoute(quads, {20, 0, 20}, {20, 0, 380}), {{20, 0, 20}, {5, 0, 95}, {5, 0, 305}, {20, 0, 380}});
    // Chained grounds: one waypoint in the middle of each overlap, at the next ground's height.
    const std::vector<cubic> chain = {Quad(0, 0, 200, 100), Quad(180, 0, 400, 100, 4)};
    // The overlap runs over x 180..200, so the waypoint sits at 190, at the second ground's height
    // of 4.
    ExpectRoute(PlanRoute(chain, {50, 0, 50}, {350, 4, 50}), {{50, 0, 50}, {190, 4, 50}, {350, 4, 50}});
}

// The start at x = -30 is on no ground. The route still begins at the start point and then crosses
// at the middle of the overlap, x = 190.
TEST(RoutePlanner, StartsOffTheGroundsFromTheNearestOne) {
    const std::vector<cubic> quads = {Quad(0, 0, 200, 100), Quad(180, 0, 400, 100)};
    const Route route = PlanRoute(quads, {-30, 0, 50}, {350, 0, 50});
    ExpectRoute(route, {{-30, 0, 50}, {190, 0, 50}, {350, 0, 50}});
}

TEST(RoutePlanner, GroundsThatDoNotJoinGiveNoRoute) {
    // The capture collects the log lines that the cases below produce, so they can be checked
    // after the loop.
    platform::LogCapture log;
    struct Case {
        const char* name;
        std::vector<cubic> quads;
        Vec3 start, target;
    };
    const Case cases[] = {
        {"apart", {Quad(0, 0, 100, 100), Quad(200, 0, 300, 100)}, {50, 0, 50}, {250, 0, 50}},
        {"only touching", {Quad(0, 0, 100, 100), Quad(100, 0, 200, 100)}, {50, 0, 50}, {150, 0, 50}},
        {"a floor under a balcony", {Quad(0, 0, 300, 300), Quad(0, 0, 300, 100, 120)}, {150, 0, 250}, {150, 120, 50}},
        {"no grounds", {}, {0, 0, 0}, {10, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_TRUE(PlanRoute(c.quads, c.start, c.target).empty()) << c.name;
    EXPECT_TRUE(log.Contains("no route joins ground 0 to ground 1"));
    EXPECT_TRUE(log.Contains("no ground to plan its route on"));
}

TEST(RoutePlanner, ManyOverlappingGroundsStayQuick) {
    // Fifty grounds that all overlap each other join in more orders than can be tried: the walk
    // takes the best route found within bounds, still from start to target over the grounds.
    platform::LogCapture log;
    std::vector<cubic> quads;
    // Each ground is shifted one unit from the last, so all fifty overlap. The far 51st ground
    // falls beyond the fifty that are planned over, as the log line says.
    for (int i = 0; i < 50; ++i) quads.push_back(Quad(static_cast<float>(i), 0, static_cast<float>(i) + 500, 500));
    quads.push_back(Quad(2000, 0, 2100, 100));
    const Vec3 start{10, 0, 10}, target{540, 0, 250};
    const Route route = PlanRoute(quads, start, target);
    ASSERT_GE(route.size(), 3u);
    EXPECT_EQ(route.front(), start);
    EXPECT_EQ(route.back(), target);
    float length = 0;
    for (size_t i = 0; i + 1 < route.size(); ++i) length += math::Length(route[i + 1] - route[i]);
    // However the bounded search goes, the route must stay within 10% of the straight distance.
    EXPECT_LT(length, 1.1f * math::Length(target - start));
    EXPECT_TRUE(log.Contains("a walk is planned over the first 50 of its grounds only"));
}

TEST(PerpendicularIntersect, PointsWhereTheLineMeetsTheSphere) {
    platform::MessageCapture messages;
    struct Case {
        Vec3 a, b, p;
        float r;
        std::optional<std::pair<Vec3, Vec3>> points;
    };
    // The first point of each pair is the one ahead along a to b, the second the one behind. First
    // case: the foot is at (5, 0, 0) and the half chord is sqrt(25 - 9) = 4, giving 9 and 1. At a
    // distance of 5 the line only touches, so both points are the foot. At 6 there is no meeting
    // point, and when a equals b there is no line.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {5, 0, 3}, 5, {{{9, 0, 0}, {1, 0, 0}}}},
        {{0, 0, 0}, {0, 0, 10}, {0, 4, 5}, 5, {{{0, 0, 8}, {0, 0, 2}}}},
        {{10, 0, 0}, {0, 0, 0}, {5, 0, 3}, 5, {{{1, 0, 0}, {9, 0, 0}}}},  // "ahead" follows a -> b
        {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, 2, {{{22, 0, 0}, {18, 0, 0}}}},  // p on the line
        {{0, 0, 0}, {10, 0, 0}, {5, 0, 5}, 5, {{{5, 0, 0}, {5, 0, 0}}}},    // touching
        {{0, 0, 0}, {10, 0, 0}, {5, 0, 6}, 5, std::nullopt},
        {{3, 0, 3}, {3, 0, 3}, {5, 0, 3}, 5, std::nullopt},  // no line
    };
    for (const Case& c : cases) {
        const auto points = PerpendicularIntersectPoint(c.a, c.b, c.p, c.r);
        ASSERT_EQ(points.has_value(), c.points.has_value()) << c.p.x << ", " << c.p.z;
        if (!c.points) continue;
        EXPECT_NEAR(math::Length(points->ahead - c.points->first), 0, 1e-4f) << c.p.x << ", " << c.p.z;
        EXPECT_NEAR(math::Length(points->behind - c.points->second), 0, 1e-4f) << c.p.x << ", " << c.p.z;
    }
    // Far from the origin: on the line and on the sphere, and no complaint about the foot.
    const Vec3 a{3000, 0, -2500}, b{3001, 0, -2499}, p{3050, 0, -2400};
    const auto far = PerpendicularIntersectPoint(a, b, p, 70);
    ASSERT_TRUE(far);
    for (const Vec3& point : {far->ahead, far->behind}) {
        EXPECT_NEAR(math::Length(point - p), 70, 1e-2f);
        EXPECT_NEAR(math::Length(math::Cross(point - a, b - a)), 0, 0.5f);
    }
    EXPECT_GT(far->ahead.x, far->behind.x);
    EXPECT_TRUE(messages.Texts().empty());
}

}  // namespace
