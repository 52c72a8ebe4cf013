/*
 * Plans walking routes over ground quads seen from above in x-z. Each quad's corners form a
 * polygon, and every ordered pair of quads is clipped against each other. Where two quads overlap
 * enough at a similar height, the middle of the overlap becomes a crossing point. PlanRoute finds
 * the quads holding the start and the target, then a Planner searches depth-first over chains of
 * quads joined by crossings and keeps the chain with the shortest total length.
 * PerpendicularIntersectPoint is separate geometry: where a line meets a sphere.
 */
#include "Scene/RoutePlanner.h"

#include <cmath>
#include <limits>

#include "Scene/World.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"

namespace {

// Only this many quads enter a plan; the crossing table grows with the square of the count (50
// quads give 2500 entries), and the search grows far faster.
constexpr size_t kMaxQuads = 50;
// How close to zero the cross product may be for a point to count as lying on an edge in
// InsideCorners.
constexpr double kCollinearTolerance = 0.00001;
// The height difference within which a point, or a neighbouring ground, still counts as being at
// the same level.
constexpr float kLevelReach = 20.0f;
// Overlaps smaller than this (square units) are edges that merely touch: nobody passes there.
constexpr double kMinOverlap = 1.0;
// A ground layout that joins in too many ways stops the search; the best route so far is taken.
constexpr long kMaxVisits = 1000000;

struct PointXZ {
    double x, z;
};
using Polygon = std::vector<PointXZ>;

Polygon Outline(const cubic& quad) {
    Polygon outline;
    for (const math::Vec3& c : quad.corners) outline.push_back({c.x, c.z});
    return outline;
}

double Cross(PointXZ o, PointXZ a, PointXZ b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); }

// Shoelace formula: positive for counter-clockwise corners in x-z and negative for clockwise; e.g.
// the square (0,0),(2,0),(2,2),(0,2) gives 4.
double SignedArea(const Polygon& polygon) {
    double twice = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const PointXZ& a = polygon[i];
        const PointXZ& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.z - b.x * a.z;
    }
    return twice / 2;
}

// The part of the convex polygon `subject` inside the convex polygon `clip` (either winding).
Polygon Overlap(Polygon subject, const Polygon& clip) {
    // Multiplying by the winding makes the inside positive for either order of the clip's corners.
    const double winding = SignedArea(clip) < 0 ? -1 : 1;
    // Sutherland-Hodgman clipping, one clip edge at a time; once nothing is left, the remaining
    // edges are skipped.
    for (size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
        const PointXZ a = clip[i], b = clip[(i + 1) % clip.size()];
        const auto side = [&](PointXZ p) { return winding * Cross(a, b, p); };
        Polygon kept;
        for (size_t j = 0; j < subject.size(); ++j) {
            const PointXZ p = subject[j], q = subject[(j + 1) % subject.size()];
            const double sp = side(p), sq = side(q);
            if (sp >= 0) kept.push_back(p);
            // The edge p-q crosses the clip line, and t says where: sp = 2 and sq = -2 give t =
            // 0.5, the midpoint.
            if ((sp >= 0) != (sq >= 0)) {
                const double t = sp / (sp - sq);
                kept.push_back({p.x + t * (q.x - p.x), p.z + t * (q.z - p.z)});
            }
        }
        subject = std::move(kept);
    }
    return subject;
}

// Area-weighted centroid. It divides by the area, so it is only called on overlaps that passed the
// kMinOverlap check.
PointXZ Centroid(const Polygon& polygon) {
    const double area = SignedArea(polygon);
    double x = 0, z = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const PointXZ& a = polygon[i];
        const PointXZ& b = polygon[(i + 1) % polygon.size()];
        const double w = a.x * b.z - b.x * a.z;
        x += (a.x + b.x) * w, z += (a.z + b.z) * w;
    }
    return {x / (6 * area), z / (6 * area)};
}

// The ground's height at a point; a ground that slopes two ways stands at its first corner.
float GroundHeight(const cubic& quad, double x, double z) {
    const auto height = HeightAt(quad, static_cast<float>(x), static_cast<float>(z));
    return height ? *height : quad.corners[0].y;
}

double DistanceToSegment(PointXZ p, PointXZ a, PointXZ b) {
    const double dx = b.x - a.x, dz = b.z - a.z;
    const double lengthSq = dx * dx + dz * dz;
    // t is p's projection onto a-b, clamped to the segment; a segment of zero length measures the
    // distance to a.
    const double t = lengthSq > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / lengthSq, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
}

// Example: with corners 0 and 2 at heights 0 and 50, y = 35 is more than 20 above corner 0 but
// lies between the two, so it counts as ground level.
bool AtGroundLevel(const cubic& quad, float y) {
    const float y0 = quad.corners[0].y, y2 = quad.corners[2].y;
    return std::fabs(y - y0) <= kLevelReach || (std::min(y0, y2) <= y && y <= std::max(y0, y2));
}

// How far a point is from standing on a quad: across in x-z, and up or down.
double Remoteness(const cubic& quad, const math::Vec3& point) {
    double across = 0;
    if (!InsideCorners(quad, point.x, point.z)) {
        const Polygon outline = Outline(quad);
        across = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < outline.size(); ++i) {
            across = std::min(across, DistanceToSegment({point.x, point.z}, outline[i], outline[(i + 1) % outline.size()]));
        }
    }
    const double up = AtGroundLevel(quad, point.y) ? 0.0 : std::fabs(point.y - GroundHeight(quad, point.x, point.z));
    // A squared distance, compared only between quads, so no square root is taken.
    return across * across + up * up;
}

// The first quad holding the point, else the nearest.
int QuadOf(const std::vector<cubic>& quads, const math::Vec3& point) {
    int nearest = -1;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < static_cast<int>(quads.size()); ++i) {
        // A quad holding the point ends the scan. Otherwise the least remote quad is kept, and -1
        // comes back when there are no quads.
        if (HoldsPoint(quads[i], point)) return i;
        if (const double remoteness = Remoteness(quads[i], point); remoteness < best) best = remoteness, nearest = i;
    }
    return nearest;
}

class Planner {
public:
    Planner(const std::vector<cubic>& quads, const math::Vec3& target, int targetQuad)
        : quads_(quads), target_(target), targetQuad_(targetQuad), visited_(quads.size(), false) {
        // Row i, column j holds the crossing from quad i onto quad j; the diagonal stays empty.
        crossings_.resize(quads.size() * quads.size());
        for (size_t i = 0; i < quads.size(); ++i) {
            for (size_t j = 0; j < quads.size(); ++j) {
                if (i != j) crossings_[i * quads.size() + j] = Crossing(quads[i], quads[j]);
            }
        }
    }

    // The waypoints of the shortest route from `start` on quad `from`; nothing when none joins.
    std::optional<std::vector<math::Vec3>> Shortest(int from, const math::Vec3& start) {
        // The start is where the search begins; the waypoints it collects leave out both the start
        // and the target.
        Visit(from, start, 0);
        if (visits_ > kMaxVisits) platform::LogWarning("the grounds join in too many ways; the walk takes the best route found");
        return best_;
    }

private:
    // Where a walk from one ground onto another crosses: the middle of their overlap, at the
    // second ground's height. Nothing when they do not overlap, or overlap at different levels.
    static std::optional<math::Vec3> Crossing(const cubic& from, const cubic& onto) {
        // Each direction is computed separately: both share the x-z middle, but each takes the
        // height of its own destination ground.
        const Polygon overlap = Overlap(Outline(from), Outline(onto));
        // Fewer than three points, or an area under kMinOverlap, is an edge or corner the quads
        // merely share.
        if (overlap.size() < 3 || std::fabs(SignedArea(overlap)) < kMinOverlap) return std::nullopt;
        const PointXZ middle = Centroid(overlap);
        const float height = GroundHeight(onto, middle.x, middle.z);
        if (std::fabs(height - GroundHeight(from, middle.x, middle.z)) > kLevelReach) return std::nullopt;
        return math::Vec3{static_cast<float>(middle.x), height, static_cast<float>(middle.z)};
    }

    void Visit(int quad, const math::Vec3& at, float length) {
        // What is left is at least the straight line to the target: a sequence that cannot end
        // shorter than the best so far is not followed.
        if (length + math::Length(target_ - at) >= bestLength_ || ++visits_ > kMaxVisits) return;
        // The check above already rejected any total not below the best, so a later route of equal
        // length never replaces the first one found.
        if (quad == targetQuad_) {
            const float total = length + math::Length(target_ - at);
            if (total < bestLength_) bestLength_ = total, best_ = waypoints_;
            return;
        }
        // The quad is marked while its onward chains are searched, so no route passes it twice. It
        // is unmarked afterwards so other chains may still use it.
        visited_[quad] = true;
        for (size_t next = 0; next < quads_.size(); ++next) {
            const auto& crossing = crossings_[quad * quads_.size() + next];
            if (visited_[next] || !crossing) continue;
            // waypoints_ mirrors the recursion: each crossing is pushed before the descent and
            // popped after it, so best_ copies exactly the crossings of the current chain.
            waypoints_.push_back(*crossing);
            Visit(static_cast<int>(next), *crossing, length + math::Length(*crossing - at));
            waypoints_.pop_back();
        }
        visited_[quad] = false;
    }

    // A reference to the caller's vector, so the Planner must not outlive it; PlanRoute uses it
    // within a single expression.
    const std::vector<cubic>& quads_;
    math::Vec3 target_;
    int targetQuad_;
    std::vector<std::optional<math::Vec3>> crossings_;
    std::vector<bool> visited_;
    std::vector<math::Vec3> waypoints_;
    std::optional<std::vector<math::Vec3>> best_;
    float bestLength_ = std::numeric_limits<float>::infinity();
    // Counts every Visit call. Past kMaxVisits, every further call returns at once, unwinding the
    // search with best_ as it stands.
    long visits_ = 0;
};

}  // namespace

bool InsideCorners(const cubic& quad, float x, float z) {
    const Polygon outline = Outline(quad);
    const PointXZ p{x, z};
    int crossings = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const PointXZ a = outline[i], b = outline[(i + 1) % outline.size()];
        const bool between = std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.z, b.z) <= p.z &&
                             p.z <= std::max(a.z, b.z);
        // A point inside the edge's bounding box and collinear with it within the tolerance is
        // outside at once, whatever the crossing count.
        if (between && std::fabs(Cross(a, b, p)) <= kCollinearTolerance) return false;
        // The ray runs from the point toward smaller x.
        if ((a.z > p.z) != (b.z > p.z) && a.x + (p.z - a.z) * (b.x - a.x) / (b.z - a.z) < p.x) ++crossings;
    }
    // An odd count means inside; e.g. a point in a square meets only its lower-x edge, once.
    return crossings % 2 == 1;
}

bool HoldsPoint(const cubic& quad, const math::Vec3& point) {
    return InsideCorners(quad, point.x, point.z) && AtGroundLevel(quad, point.y);
}

std::vector<math::Vec3> PlanRoute(const std::vector<cubic>& grounds, const math::Vec3& start, const math::Vec3& target) {
    // Only the first kMaxQuads grounds are copied; later ones take no part in the route.
    std::vector<cubic> quads(grounds.begin(), grounds.begin() + static_cast<long>(std::min(grounds.size(), kMaxQuads)));
    if (grounds.size() > kMaxQuads) platform::LogWarning("a walk is planned over the first 50 of its grounds only");
    const int from = QuadOf(quads, start);
    const int to = QuadOf(quads, target);
    if (from < 0 || to < 0) {
        platform::LogWarning("a scripted walk has no ground to plan its route on");
        return {};
    }
    // A start and target on the same ground need no search: the route is a straight walk.
    if (from == to) return {start, target};
    auto waypoints = Planner(quads, target, to).Shortest(from, start);
    if (!waypoints) {
        platform::LogWarning(platform::Format("no route joins ground %d to ground %d of the walker", from, to));
        return {};
    }
    // The search returns only the crossings; the start and the target frame them to make the full
    // route.
    waypoints->insert(waypoints->begin(), start);
    waypoints->push_back(target);
    return *waypoints;
}

std::vector<math::Vec3> PlanRoute(const std::vector<AreaRectangle*>& grounds, const math::Vec3& start,
                                  const math::Vec3& target) {
    std::vector<cubic> quads;
    // Rectangles become quads in the same order, so the 50-ground limit applies to the first 50
    // rectangles.
    for (const AreaRectangle* ground : grounds) quads.push_back(MakeCubic(*ground));
    return PlanRoute(quads, start, target);
}

std::optional<LinePoints> PerpendicularIntersectPoint(const math::Vec3& a, const math::Vec3& b, const math::Vec3& p,
                                                      float r) {
    const math::Vec3 line = b - a;
    if (math::LengthSq(line) == 0) return std::nullopt;
    // n is perpendicular to both the line and p - a. Its length is near zero when p lies on the
    // line, and then the half chord is simply r.
    const math::Vec3 n = math::Cross(line, p - a);
    math::Vec3 foot = p;
    float halfChord = r;
    if (math::Length(n) >= 0.0001f) {
        // d lies in the plane of the line and p, perpendicular to the line; e is p's distance from
        // the line, and foot is p's projection onto it.
        const math::Vec3 d = math::Normalize(math::Cross(n, line));  // from the line toward p
        const float e = math::Dot(d, p - a);
        foot = p - d * e;
        if (math::Dot(d, foot - a) > 0.001f) platform::ShowMessage("PerpendicularIntersectPoint Calculate Err");
        if (e > r) return std::nullopt;
        // Pythagoras: with r = 5 and p lying 3 from the line, the two points lie 4 on either side
        // of the foot.
        halfChord = std::sqrt(r * r - e * e);
    }
    const math::Vec3 u = math::Normalize(line);
    return LinePoints{foot + u * halfChord, foot - u * halfChord};
}
