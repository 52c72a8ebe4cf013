// The walk from a start point to a target over a grid: where it begins and ends, and how the
// cell path is shortened and kept clear of corners.
#include <cmath>

#include "Scene/PathGrid.h"

namespace {

constexpr float kProbeStep = 8.0f;
constexpr float kParallelTolerance = 0.001f;
constexpr float kTurnTolerance = 0.2f;
// The slope of a segment that does not move along the first axis of a projection.
constexpr float kSteepSlope = 100000.0f;

// The slope of p -> q in the projection onto the (first, second) plane.
float Slope(const math::Vec3& p, const math::Vec3& q, float math::Vec3::*first, float math::Vec3::*second) {
    const float run = q.*first - p.*first;
    return run == 0 ? kSteepSlope : (q.*second - p.*second) / run;
}

bool Turns(const math::Vec3& a, const math::Vec3& b, const math::Vec3& c) {
    using V = math::Vec3;
    const std::pair<float V::*, float V::*> projections[] = {{&V::x, &V::y}, {&V::x, &V::z}, {&V::z, &V::y}};
    for (const auto& [first, second] : projections) {
        if (std::fabs(Slope(a, b, first, second) - Slope(b, c, first, second)) >= kTurnTolerance) return true;
    }
    return false;
}

struct PointXZ {
    double x, z;
};

// Twice the signed area of the triangle p, q, r. Grid points are whole or half units, so
// doubles hold it exactly.
double Orientation(PointXZ p, PointXZ q, PointXZ r) { return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x); }

bool Within(double value, double a, double b) { return std::min(a, b) <= value && value <= std::max(a, b); }

// Whether two segments meet; touching at an end or running along each other counts.
bool SegmentsMeet(PointXZ a, PointXZ b, PointXZ c, PointXZ d) {
    const double o1 = Orientation(a, b, c), o2 = Orientation(a, b, d);
    const double o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return true;
    const auto onSegment = [](PointXZ p, PointXZ q, PointXZ r) { return Within(r.x, p.x, q.x) && Within(r.z, p.z, q.z); };
    return (o1 == 0 && onSegment(a, b, c)) || (o2 == 0 && onSegment(a, b, d)) || (o3 == 0 && onSegment(c, d, a)) ||
           (o4 == 0 && onSegment(c, d, b));
}

}  // namespace

bool Astart::FindPath(const math::Vec3& start, const math::Vec3& target, std::vector<math::Vec3>& path,
                      PathOptions options) {
    int targetCell = CellAt(target.x, target.z);
    // A second click into the cell the walk already heads for changes nothing. A target on no
    // cell never counts as the same: the click may lie elsewhere entirely.
    if (targetCell >= 0 && !path.empty() && CellAt(path.back().x, path.back().z) == targetCell) return true;
    path.clear();
    const int startCell = StartCell(start);
    if (targetCell < 0 && !options.exact) targetCell = SnapTarget(start, target);
    if (startCell < 0 || targetCell < 0) return false;
    auto cells = Search(startCell, targetCell);
    if (!cells && options.retry) {
        const int snapped = SnapTarget(start, target);
        if (snapped >= 0) cells = Search(startCell, snapped);
    }
    if (!cells) return false;
    for (int cell : *cells) path.push_back(CellPoint(cell));
    // A walk within one cell still goes to its centre.
    if (cells->size() == 1) path.push_back(path.front());
    SimplifyPath(path);
    path.erase(path.begin());
    if (!options.exact && options.nudge) NudgePath(path);
    return true;
}

int Astart::StartCell(const math::Vec3& start) const {
    if (const int cell = CellAt(start.x, start.z); cell >= 0) return cell;
    const float step = kCellSize;
    const float around[8][2] = {{-step, -step}, {0, -step}, {step, -step}, {-step, 0},
                                {step, 0},      {-step, step}, {0, step}, {step, step}};
    for (const auto& [dx, dz] : around) {
        if (const int cell = CellAt(start.x + dx, start.z + dz); cell >= 0) return cell;
    }
    return -1;
}

int Astart::SnapTarget(const math::Vec3& start, const math::Vec3& target) const {
    int last = CellAt(start.x, start.z);
    if (last < 0) return -1;
    const float dx = target.x - start.x;
    const float dz = target.z - start.z;
    float stepX = 0, stepZ = 0;
    if (std::fabs(dx) >= kParallelTolerance) {
        const float length = std::hypot(dx, dz);
        stepX = kProbeStep * dx / length;
        stepZ = kProbeStep * dz / length;
    } else if (dz != 0) {
        stepZ = dz > 0 ? kProbeStep : -kProbeStep;
    } else {
        return last;  // the target is where the walker stands
    }
    // The probes leave the grid within its diagonal.
    const int probes = static_cast<int>(std::hypot(width_, depth_) / kProbeStep) + 2;
    float x = start.x, z = start.z;
    for (int i = 0; i < probes; ++i) {
        x += stepX, z += stepZ;
        const int cell = CellAt(x, z);
        if (cell < 0) break;
        last = cell;
    }
    return last;
}

void Astart::SimplifyPath(std::vector<math::Vec3>& path) const {
    if (path.size() < 3) return;
    std::vector<math::Vec3> turns{path.front()};
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        if (Turns(path[i - 1], path[i], path[i + 1])) turns.push_back(path[i]);
    }
    turns.push_back(path.back());
    path.assign(1, turns.front());
    for (size_t from = 0; from + 1 < turns.size();) {
        size_t to = turns.size() - 1;
        while (to > from + 1 && !CanSee(turns[from], turns[to])) --to;
        path.push_back(turns[to]);
        from = to;
    }
}

void Astart::NudgePath(std::vector<math::Vec3>& path) const {
    constexpr float kNudge = kCellSize / 2;
    // For the diagonal neighbours 0, 2, 3 and 5: the move away from them.
    constexpr struct {
        int k;
        float dx, dz;
    } kAway[] = {{0, kNudge, kNudge}, {2, -kNudge, kNudge}, {3, kNudge, -kNudge}, {5, -kNudge, -kNudge}};
    for (math::Vec3& point : path) {
        const int cell = CellAt(point.x, point.z);
        if (cell < 0) continue;
        math::Vec3 moved = point;
        for (const auto& away : kAway) {
            if (!Walkable(Neighbour(cell, away.k))) moved.x += away.dx, moved.z += away.dz;
        }
        point = moved;
    }
}

bool Astart::CanSee(const math::Vec3& a, const math::Vec3& b) const {
    const auto [firstColumn, lastColumn] = IndexRange(originX_, columns_, std::min(a.x, b.x), std::max(a.x, b.x));
    for (int column = firstColumn; column <= lastColumn; ++column) {
        // The part of the segment over this column (widened by the unit a truncated corner
        // may move), and the rows under that part.
        const float left = originX_ + static_cast<float>(kCellSize * column) - 1;
        const float right = left + kCellSize + 2;
        float low = std::min(a.z, b.z), high = std::max(a.z, b.z);
        if (a.x != b.x) {
            const float t0 = std::clamp((left - a.x) / (b.x - a.x), 0.0f, 1.0f);
            const float t1 = std::clamp((right - a.x) / (b.x - a.x), 0.0f, 1.0f);
            const float z0 = a.z + (b.z - a.z) * t0, z1 = a.z + (b.z - a.z) * t1;
            low = std::min(z0, z1), high = std::max(z0, z1);
        }
        const auto [firstRow, lastRow] = IndexRange(originZ_, rows_, low, high);
        for (int row = firstRow; row <= lastRow; ++row) {
            const int cell = row * columns_ + column;
            if (!nodes_[cell].walkable && TouchesCell(a, b, cell)) return false;
        }
    }
    return true;
}

bool Astart::TouchesCell(const math::Vec3& a, const math::Vec3& b, int cell) const {
    const double x = nodes_[cell].x, z = nodes_[cell].z, size = kCellSize;
    const PointXZ corners[4] = {{x, z}, {x + size, z}, {x + size, z + size}, {x, z + size}};
    const PointXZ p{a.x, a.z}, q{b.x, b.z};
    for (int i = 0; i < 4; ++i) {
        if (SegmentsMeet(p, q, corners[i], corners[(i + 1) % 4])) return true;
    }
    return SegmentsMeet(p, q, corners[0], corners[2]) || SegmentsMeet(p, q, corners[1], corners[3]);
}
