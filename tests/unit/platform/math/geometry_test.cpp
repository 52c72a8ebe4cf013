/*
 * Tests plane helpers, reflection and shadow matrices, projection to and from the screen, pick
 * rays and ray-triangle hits, mostly against the game camera set up below. Exact cases pin known
 * answers. Seeded Numbers draws check properties, such as a projected point lying on its pick ray,
 * with looser tolerances where float depth loses precision. Planes are {a, b, c, d} for a x + b y
 * + c z + d = 0. Transforms compose in row-vector order, so A * B applies A first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathTesting.h"

namespace math {

namespace {

// The game's 3D camera: eye (0, 0, -200) looking at the origin, a quarter of pi, 4:3,
// near 1, far 5000, drawn into 1024 by 768.
const Viewport kScreen{0, 0, 1024, 768, 0, 1};
const float kTan22 = 0.41421356f;  // tan(pi / 8), half the vertical field of view

// The eye sits 200 units in front of the origin on -z, so the look-at point is at view depth 200.
Matrix GameView() { return LookAtLH({0, 0, -200}, {0, 0, 0}, {0, 1, 0}); }
Matrix GameProjection() { return PerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1.0f, 5000.0f); }

// The cross product's length is the point's distance from the ray's line only when the direction
// has length 1, which the loop below also checks.
float DistanceFromRay(const Ray& ray, const Vec3& p) { return Length(Cross(p - ray.origin, ray.direction)); }

}  // namespace

TEST(Plane, FromPointsFollowsTheWinding) {
    // Clockwise seen from above: the normal points up.
    EXPECT_TRUE(Near(PlaneFromPoints({0, 2, 0}, {0, 2, 1}, {1, 2, 0}), Plane{0, 1, 0, -2}));
    // Swapping the last two points reverses the winding, which flips the normal and d.
    EXPECT_TRUE(Near(PlaneFromPoints({0, 2, 0}, {1, 2, 0}, {0, 2, 1}), Plane{0, -1, 0, 2}));
    const float third = 1.0f / std::sqrt(3.0f);
    // The three unit points span x + y + z = 1, normalised to 1/sqrt 3 in every field.
    const Plane tilted = PlaneFromPoints({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_TRUE(Near(tilted, Plane{third, third, third, -third}));
    for (const Vec3& corner : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        EXPECT_NEAR(PlaneDotCoord(tilted, corner), 0.0f, 1e-6f);
    }
    EXPECT_EQ(PlaneFromPointNormal({0, 0, 5}, {0, 0, 1}), (Plane{0, 0, 1, -5}));
}

TEST(Plane, DotsAndNormalize) {
    const Plane floor2{0, 1, 0, -2};
    // floor2 is y - 2 = 0. DotCoord adds d (5 - 2 = 3), DotNormal ignores it (5), and PlaneDot
    // weights d by w (5 - 2 x 2 = 1).
    EXPECT_FLOAT_EQ(PlaneDotCoord(floor2, {3, 5, 7}), 3.0f);
    EXPECT_FLOAT_EQ(PlaneDotNormal(floor2, {3, 5, 7}), 5.0f);
    EXPECT_FLOAT_EQ(PlaneDot(floor2, {3, 5, 7, 0}), 5.0f);
    EXPECT_FLOAT_EQ(PlaneDot(floor2, {3, 5, 7, 2}), 1.0f);

    // Normalising divides all four fields by the normal's length, here 5. A zero normal gives
    // Plane{} instead.
    EXPECT_TRUE(Near(PlaneNormalize({0, 3, 4, 10}), Plane{0, 0.6f, 0.8f, 2}));
    EXPECT_EQ(PlaneNormalize({0, 0, 0, 7}), Plane{});
}

TEST(Plane, IntersectLineMeetsTheInfiniteLine) {
    const Plane floor2{0, 1, 0, -2};
    // The line through (0, 0, 0) and (0, 4, 4) reaches y = 2 half way along.
    EXPECT_TRUE(Near(PlaneIntersectLine(floor2, {0, 0, 0}, {0, 4, 4}).value(), Vec3{0, 2, 2}));
    // Both points above: the line still meets the plane below them.
    EXPECT_TRUE(Near(PlaneIntersectLine(floor2, {1, 4, 0}, {1, 6, 0}).value(), Vec3{1, 2, 0}));
    // Parallel, beside the plane or inside it.
    EXPECT_FALSE(PlaneIntersectLine(floor2, {0, 0, 0}, {1, 0, 1}).has_value());
    EXPECT_FALSE(PlaneIntersectLine(floor2, {0, 2, 0}, {5, 2, 5}).has_value());
}

TEST(Plane, TransformMovesThePlaneWithItsPoints) {
    const Matrix move = RotationZ(kPi / 2) * Translation(0, 3, 0);
    // Planes move by the inverse transpose of the matrix that moves points, so the test builds
    // that matrix from move.
    const Plane moved = PlaneTransform({0, 1, 0, -2}, Transpose(Inverse(move).value()));
    // y = 2 turned about z becomes x = -2, then the lift along y does not touch it.
    EXPECT_TRUE(Near(moved, Plane{-1, 0, 0, -2}));
    const Vec3 onPlane{7, 2, -3};
    // (7, 2, -3) lies on y = 2; moved by the same matrix, it must land on the moved plane.
    EXPECT_NEAR(PlaneDotCoord(moved, TransformCoord(onPlane, move)), 0.0f, 1e-5f);
}

TEST(Reflect, MirrorsPointsThroughThePlane) {
    const struct {
        const char* name;
        Plane plane;
        Vec3 point, expected;
    } cases[] = {
        {"x = 1", {1, 0, 0, -1}, {3, 2, 1}, {-1, 2, 1}},
        {"floor, not normalised", {0, 2, 0, 0}, {1, 5, 3}, {1, -5, 3}},
        {"x = y", {1, -1, 0, 0}, {3, 1, 0}, {1, 3, 0}},
        {"z = -2", {0, 0, 1, 2}, {0, 0, 0}, {0, 0, -4}},
        {"point on the plane", {0, 0, 1, 2}, {4, 5, -2}, {4, 5, -2}},
    };
    // Planes need not be normalised: {0, 2, 0, 0} must mirror like y = 0. The plane x = y swaps x
    // and y.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix mirror = Reflect(c.plane);
        EXPECT_TRUE(Near(TransformCoord(c.point, mirror), c.expected));
        // A mirror undoes itself and reverses handedness, so its square is the identity and its
        // determinant is -1.
        EXPECT_TRUE(Near(mirror * mirror, Identity()));
        EXPECT_NEAR(Determinant(mirror), -1.0f, 1e-5f);
    }
}

TEST(Shadow, FlattensPointsOntoThePlaneAlongTheLight) {
    const Plane ground{0, 1, 0, 0};
    // Light shining from the direction (1, 2, 0): the point slides down against it.
    EXPECT_TRUE(Near(TransformCoord({0, 2, 0}, Shadow({1, 2, 0, 0}, ground)), Vec3{-1, 0, 0}));
    // A point light straight above: the shadow spreads out from below it.
    EXPECT_TRUE(Near(TransformCoord({1, 5, 0}, Shadow({0, 10, 0, 1}, ground)), Vec3{2, 0, 0}));
    // The plane is normalised first.
    EXPECT_TRUE(Near(TransformCoord({1, 5, 0}, Shadow({0, 10, 0, 1}, {0, 4, 0, 0})), Vec3{2, 0, 0}));

    // A tilted ground through (0, -1, 0) and a point light at the lamp. The random points lie 5 to
    // 45 units up, all below the lamp's 80.
    const Plane slope = PlaneFromPointNormal({0, -1, 0}, Normalize(Vec3{0.2f, 1, -0.3f}));
    const Vec3 lamp{30, 80, -10};
    const Matrix shadow = Shadow({lamp.x, lamp.y, lamp.z, 1}, slope);
    Numbers numbers(5);
    for (int i = 0; i < 20; ++i) {
        const Vec3 p = numbers.NextVec3(-20, 20) + Vec3{0, 25, 0};
        const Vec3 flat = TransformCoord(p, shadow);
        // The shadow must land on the slope and on the line from the lamp through p. That second
        // check is the cross product with the unit direction, which is the distance from that
        // line.
        EXPECT_NEAR(PlaneDotCoord(slope, flat), 0.0f, 1e-3f);
        EXPECT_NEAR(Length(Cross(flat - lamp, Normalize(p - lamp))), 0.0f, 1e-3f);
    }
    const Vec3 alreadyDown{3, -1, 2};  // on the slope: 0.2 x + (y + 1) - 0.3 z = 0
    EXPECT_TRUE(Near(TransformCoord(alreadyDown, shadow), alreadyDown, 1e-4f));
}

TEST(Project, KnownPointsOfTheGameCamera) {
    // A left-handed perspective maps view depth z to f/(f-n) x (z-n)/z. The look-at point at 200
    // gives 5000/4999 x 199/200 = 0.995199, twice as far gives 5000/4999 x 399/400 = 0.997700, and
    // the near plane at 1 gives 0. A point 200 tan(pi/8) up at depth 200 lies on the top edge.
    const struct {
        const char* name;
        Vec3 point, expected;
    } cases[] = {
        {"look-at point is the centre", {0, 0, 0}, {512, 384, 0.9951990f}},
        {"top edge", {0, 200 * kTan22, 0}, {512, 0, 0.9951990f}},
        {"right edge", {200 * kTan22 * 4 / 3, 0, 0}, {1024, 384, 0.9951990f}},
        {"bottom-left corner", {-200 * kTan22 * 4 / 3, -200 * kTan22, 0}, {0, 768, 0.9951990f}},
        {"on the near plane", {0, 0, -199}, {512, 384, 0}},
        {"half way across, twice as far", {200 * kTan22 * 4 / 3, 0, 200}, {768, 384, 0.9976995f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(Project(c.point, kScreen, GameProjection(), GameView(), Identity()), c.expected, 1e-3f));
    }
    // The world matrix moves the point first; the viewport's offset and depth range apply last.
    EXPECT_TRUE(Near(Project({0, 0, 0}, kScreen, GameProjection(), GameView(), Translation(0, 200 * kTan22, 0)),
                     Vec3{512, 0, 0.9951990f}, 1e-3f));
    // The inset centre is (100 + 200/2, 50 + 100/2) = (200, 100). Depth is mapped into [0.5, 1] as
    // 0.5 + 0.5 x 0.9951990 = 0.9975995.
    const Viewport inset{100, 50, 200, 100, 0.5f, 1};
    EXPECT_TRUE(Near(Project({0, 0, 0}, inset, GameProjection(), GameView(), Identity()),
                     Vec3{200, 100, 0.9975995f}, 1e-4f));
}

TEST(Project, UnprojectReturnsTheProjectedPoint) {
    const Viewport inset{100, 50, 640, 480, 0, 1};
    // Seeded points from -40 to 40 on each axis go to the screen through a turned and shifted
    // world, a raised view and a pi/3 field of view.
    const Matrix world = RotationY(0.3f) * Translation(5, 0, 0);
    const Matrix view = LookAtLH({30, 40, -150}, {0, 10, 0}, {0, 1, 0});
    const Matrix projection = PerspectiveFovLH(kPi / 3, 4.0f / 3.0f, 10.0f, 1000.0f);
    Numbers numbers(9);
    for (int i = 0; i < 30; ++i) {
        const Vec3 p = numbers.NextVec3(-40, 40);
        const Vec3 screen = Project(p, inset, projection, view, world);
        // Depth near 1 carries few bits, so the way back is good to a hundredth of a unit.
        EXPECT_TRUE(Near(Unproject(screen, inset, projection, view, world).value(), p, 1e-2f));
    }
    // An orthographic projection keeps depth linear, so the way back is held to a thousandth.
    const Matrix ortho = OrthoLH(1024, 768, 0, 1000);
    const Vec3 p{-300, 200, 400};
    EXPECT_TRUE(Near(Unproject(Project(p, kScreen, ortho, view, world), kScreen, ortho, view, world).value(), p, 1e-3f));

    // With Matrix{} as projection, Unproject has no way back and reports this with an empty
    // result.
    EXPECT_FALSE(Unproject({1, 2, 0.5f}, kScreen, Matrix{}, view, world).has_value());
}

TEST(PickRay, RunsFromTheNearPlaneThroughWhatIsUnderTheCursor) {
    // The eye is at z = -200 and near is 1, so the centre ray starts at z = -199 and points
    // straight along +z.
    const Ray centre = PickRay(512, 384, kScreen, GameProjection(), GameView()).value();
    EXPECT_TRUE(Near(centre.origin, Vec3{0, 0, -199}, 1e-3f));
    EXPECT_TRUE(Near(centre.direction, Vec3{0, 0, 1}));

    const Ray corner = PickRay(0, 0, kScreen, GameProjection(), GameView()).value();
    // Pixel (0, 0) is the top-left corner: left by tan(pi/8) x 4/3 and up by tan(pi/8) per unit of
    // depth.
    EXPECT_TRUE(Near(corner.direction, Normalize(Vec3{-kTan22 * 4 / 3, kTan22, 1})));

    Numbers numbers(13);
    for (int i = 0; i < 20; ++i) {
        const Vec3 p = numbers.NextVec3(-60, 60);
        const Vec3 screen = Project(p, kScreen, GameProjection(), GameView(), Identity());
        // Picking the pixel a point projects to must give a ray that passes through that point.
        const Ray ray = PickRay(screen.x, screen.y, kScreen, GameProjection(), GameView()).value();
        EXPECT_NEAR(DistanceFromRay(ray, p), 0.0f, 1e-2f);
        EXPECT_NEAR(Length(ray.direction), 1.0f, 1e-5f);
    }
    // An orthographic camera picks along its view direction everywhere.
    const Ray flat = PickRay(10, 700, kScreen, OrthoLH(1024, 768, 0, 1), Identity()).value();
    // The ortho view spans 1024x768 units under the identity view. Pixel (10, 700) is therefore x
    // = 10 - 512 = -502 and y = 384 - 700 = -316, on the near plane z = 0.
    EXPECT_TRUE(Near(flat.origin, Vec3{-502, -316, 0}, 1e-3f));
    EXPECT_TRUE(Near(flat.direction, Vec3{0, 0, 1}));

    EXPECT_FALSE(PickRay(1, 2, kScreen, Matrix{}, GameView()).has_value());
}

TEST(IntersectTri, HitsMissesAndEdges) {
    // u and v weight p1 and p2, so on this triangle they equal the hit's x and y.
    const Vec3 p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0};
    // distance is measured in direction lengths, so a direction of length 2 gives 2.5 for 5 units.
    // Back faces count as hits, and an origin on the triangle hits at 0. The slanted ray reaches
    // (0, 0.5, 0) after 2 steps of (0.5, 0, 1).
    const struct {
        const char* name;
        Vec3 origin, direction;
        bool hit;
        float u, v, distance;
    } cases[] = {
        {"inside, front face", {0.25f, 0.5f, -5}, {0, 0, 1}, true, 0.25f, 0.5f, 5},
        {"inside, back face", {0.25f, 0.5f, 5}, {0, 0, -1}, true, 0.25f, 0.5f, 5},
        {"distance counts in direction lengths", {0.25f, 0.5f, -5}, {0, 0, 2}, true, 0.25f, 0.5f, 2.5f},
        {"slanted", {-1, 0.5f, -2}, {0.5f, 0, 1}, true, 0, 0.5f, 2},
        {"on the long edge", {0.5f, 0.5f, -5}, {0, 0, 1}, true, 0.5f, 0.5f, 5},
        {"on a vertex", {0, 0, -5}, {0, 0, 1}, true, 0, 0, 5},
        {"origin on the triangle", {0.1f, 0.1f, 0}, {0, 0, 1}, true, 0.1f, 0.1f, 0},
        {"outside the long edge", {0.8f, 0.8f, -5}, {0, 0, 1}, false, 0, 0, 0},
        {"outside u", {-0.1f, 0.5f, -5}, {0, 0, 1}, false, 0, 0, 0},
        {"outside v", {0.5f, -0.1f, -5}, {0, 0, 1}, false, 0, 0, 0},
        {"behind the origin", {0.25f, 0.25f, 5}, {0, 0, 1}, false, 0, 0, 0},
        {"parallel above", {0.2f, 0.2f, -1}, {1, 0, 0}, false, 0, 0, 0},
        {"parallel in the plane", {-1, 0.2f, 0}, {1, 0, 0}, false, 0, 0, 0},
        {"no direction", {0.2f, 0.2f, -1}, {0, 0, 0}, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TriangleHit> hit = IntersectTri(p0, p1, p2, c.origin, c.direction);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (!hit) continue;
        EXPECT_NEAR(hit->u, c.u, 1e-6f);
        EXPECT_NEAR(hit->v, c.v, 1e-6f);
        EXPECT_NEAR(hit->distance, c.distance, 1e-6f);
    }
}

TEST(IntersectTri, BarycentricsAndDistanceNameTheSamePoint) {
    // One half of a ground box's base rectangle, picked from above at random places.
    const Vec3 p0{50, 0, 30}, p1{-50, 0, -30}, p2{-50, 0, 30};
    Numbers numbers(17);
    int hits = 0;
    for (int i = 0; i < 40; ++i) {
        const Vec3 origin{numbers.Next(-50, 50), 100, numbers.Next(-30, 30)};
        const Vec3 direction = Normalize(Vec3{numbers.Next(-0.2f, 0.2f), -1, numbers.Next(-0.2f, 0.2f)});
        const std::optional<TriangleHit> hit = IntersectTri(p0, p1, p2, origin, direction);
        if (!hit) continue;
        ++hits;
        // Rebuilding the point from u and v must agree with walking distance along the unit
        // direction, and must lie on the ground at y = 0.
        const Vec3 onTriangle = p0 + hit->u * (p1 - p0) + hit->v * (p2 - p0);
        EXPECT_TRUE(Near(onTriangle, origin + hit->distance * direction, 1e-3f));
        EXPECT_NEAR(onTriangle.y, 0.0f, 1e-3f);
    }
    // The triangle covers half the rectangle the origins are drawn from, so misses are expected.
    // More than 5 hits out of 40 ensures the checks inside the loop actually ran.
    EXPECT_GT(hits, 5);
}

}  // namespace math
