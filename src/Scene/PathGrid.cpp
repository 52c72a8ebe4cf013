/*
 * Builds a scene's walking grid from its ground boxes. Square cells of kCellSize are laid over the
 * grounds' joint x-z bounds; a cell is walkable when one ground holds all four of its corners, and
 * it takes that ground's height. LayOutCells must create the nodes before MarkWalkableCells writes
 * into them. Node corners are integers, so IndexRange and CellAt allow for truncation.
 */
#include "Scene/PathGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Scene/World.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"

namespace {

// The bounds start here, so grounds that all lie beyond these values share the grid's corner.
constexpr float kBoundsStart = 10000.0f;
constexpr float kLevelTolerance = 0.1f;

}  // namespace

Astart::Astart(const std::vector<const AreaRectangle*>& grounds, const std::string& scene) : scene_(scene) {
    for (const AreaRectangle* box : grounds) {
        cubic quad = MakeCubic(*box);
        // A ground whose corners are not finite is dropped with a warning. quadNames_ grows only
        // together with quads_, so index q names the same ground in both.
        if (!IsFinite(quad)) {
            platform::LogWarning(scene + ": the ground " + box->name + " has a damaged matrix or size; nobody walks on it");
            continue;
        }
        quads_.push_back(quad);
        quadNames_.push_back(box->name);
    }
    LayOutCells();
    MarkWalkableCells();
    PrepareSearch();
}

void Astart::LayOutCells() {
    float minX = kBoundsStart, minZ = kBoundsStart, maxX = -kBoundsStart, maxZ = -kBoundsStart;
    for (const cubic& quad : quads_) {
        for (const math::Vec3& c : quad.corners) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minZ = std::min(minZ, c.z), maxZ = std::max(maxZ, c.z);
        }
    }
    // With no grounds the grid gets no nodes, and the bounds found above go unused.
    if (quads_.empty()) return;
    originX_ = minX, originZ_ = minZ;
    width_ = maxX - minX, depth_ = maxZ - minZ;
    // One more cell than fit whole, so the far edge is covered: with cells of 10, a width of 25
    // gives 1 + 2 = 3 columns.
    const double columns = 1 + std::floor(width_ / kCellSize);
    const double rows = 1 + std::floor(depth_ / kCellSize);
    // Sizes are checked as doubles before any int conversion or allocation. A grid over the limit
    // gets no nodes, so none of its cells is walkable.
    if (columns * rows > static_cast<double>(kMaxCells) || columns > kMaxSide || rows > kMaxSide) {
        platform::ShowMessage(platform::Format("%s: the walking area is too large (%.0f by %.0f cells); nobody can walk there",
                                               scene_.c_str(), columns, rows));
        return;
    }
    columns_ = static_cast<int>(columns), rows_ = static_cast<int>(rows);
    nodes_.resize(static_cast<size_t>(CellCount()));
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            Node& node = nodes_[row * columns_ + column];
            node.x = CellCorner(originX_, column);
            node.z = CellCorner(originZ_, row);
        }
    }
}

// The cast truncates toward zero, so a corner can sit up to one unit from its exact place: origin
// -3.7 with index 0 gives -3.
int Astart::CellCorner(float origin, int index) const {
    return static_cast<int>(origin + static_cast<float>(kCellSize * index));
}

void Astart::MarkWalkableCells() {
    std::vector<int> owner(nodes_.size(), -1);
    for (int q = 0; q < static_cast<int>(quads_.size()); ++q) {
        const cubic& quad = quads_[q];
        float minX = quad.corners[0].x, maxX = minX, minZ = quad.corners[0].z, maxZ = minZ;
        for (const math::Vec3& c : quad.corners) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minZ = std::min(minZ, c.z), maxZ = std::max(maxZ, c.z);
        }
        const auto [firstRow, lastRow] = IndexRange(originZ_, rows_, minZ, maxZ);
        const auto [firstColumn, lastColumn] = IndexRange(originX_, columns_, minX, maxX);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                const int cell = row * columns_ + column;
                // A cell keeps the first ground that owns it, so where grounds overlap, the
                // earlier ground in the list supplies the height; a cell only half over a ground's
                // edge stays unwalkable.
                if (owner[cell] >= 0) continue;
                const float x = static_cast<float>(nodes_[cell].x), z = static_cast<float>(nodes_[cell].z);
                if (ContainsPoint(quad, x, z) && ContainsPoint(quad, x + kCellSize, z) &&
                    ContainsPoint(quad, x, z + kCellSize) && ContainsPoint(quad, x + kCellSize, z + kCellSize)) {
                    owner[cell] = q;
                }
            }
        }
    }
    std::vector<bool> reported(quads_.size(), false);
    for (size_t cell = 0; cell < nodes_.size(); ++cell) {
        if (owner[cell] < 0) continue;
        Node& node = nodes_[cell];
        node.walkable = true;
        const cubic& quad = quads_[owner[cell]];
        const float x = static_cast<float>(node.x), z = static_cast<float>(node.z);
        const auto h0 = HeightAt(quad, x, z);
        const auto h1 = HeightAt(quad, x + kCellSize, z);
        const auto h2 = HeightAt(quad, x, z + kCellSize);
        if (!h0 || !h1 || !h2) {
            // One box for each bad ground is enough; its cells stand at height 0.
            if (!reported[owner[cell]]) {
                reported[owner[cell]] = true;
                platform::LogWarning(scene_ + ": the ground " + quadNames_[owner[cell]] +
                                     " slopes in two directions; its cells are taken as level at height 0");
                platform::ShowMessage("the cubic is not valid!");
            }
            continue;
        }
        // When corners 0 and 1 agree in height, the ground slopes along z, so the cell takes the
        // mean of h1 and h2, its heights at z and at z plus one cell. Otherwise the slope runs
        // along x, and h0 and h1 are averaged. Example: h0 2, h1 2.05, h2 4 gives 3.025, stored as
        // 3.
        const float height = std::fabs(*h0 - *h1) < kLevelTolerance ? (*h2 + *h1) / 2 : (*h0 + *h1) / 2;
        node.height = static_cast<int>(height);
    }
}

std::pair<int, int> Astart::IndexRange(float origin, int count, float low, float high) const {
    // A truncated corner lies within a unit of its exact place, so one index more on each side
    // covers every cell the range may touch.
    const double first = std::floor((static_cast<double>(low) - origin) / kCellSize) - 1;
    const double last = std::floor((static_cast<double>(high) - origin) / kCellSize) + 1;
    // Clamping first to count and last to -1 turns a range wholly outside the grid, or an empty
    // grid, into first > last, so the callers' loops run zero times.
    return {static_cast<int>(std::clamp(first, 0.0, static_cast<double>(count))),
            static_cast<int>(std::clamp(last, -1.0, static_cast<double>(count - 1)))};
}

int Astart::CellAt(float x, float z) const {
    if (!std::isfinite(x) || !std::isfinite(z)) return -1;
    const auto [firstRow, lastRow] = IndexRange(originZ_, rows_, z, z);
    const auto [firstColumn, lastColumn] = IndexRange(originX_, columns_, x, x);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const Node& node = nodes_[row * columns_ + column];
            // The half-open test puts a point on a shared border into one cell only, and only
            // walkable cells count. The extra indices searched on each side make up for the
            // truncated corners.
            if (node.walkable && static_cast<float>(node.x) <= x && x < static_cast<float>(node.x + kCellSize) &&
                static_cast<float>(node.z) <= z && z < static_cast<float>(node.z + kCellSize)) {
                return row * columns_ + column;
            }
        }
    }
    return -1;
}

int Astart::Neighbour(int cell, int k) const {
    const int row = cell / columns_ + kRowStep[k];
    const int column = cell % columns_ + kColumnStep[k];
    // Returns -1 when the step leaves the grid. Row and column are tested separately, so a step
    // off one side cannot wrap onto the next row.
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return -1;
    return row * columns_ + column;
}

bool Astart::MoveAllowed(int cell, int k) const {
    if (!IsDiagonal(k)) return true;
    // A diagonal step is allowed only when both cells flanking it are walkable, which keeps it
    // from cutting across the corner of a blocked cell.
    return Walkable(Neighbour(cell, kFlanks[k][0])) && Walkable(Neighbour(cell, kFlanks[k][1]));
}

math::Vec3 Astart::CellPoint(int cell) const {
    const Node& node = nodes_[cell];
    const float half = kCellSize / 2;
    return {static_cast<float>(node.x) + half, static_cast<float>(node.height), static_cast<float>(node.z) + half};
}
