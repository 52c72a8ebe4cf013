#pragma once
// A scene's walking grid (`Astart`): the ground boxes cut into cells of 16 by 16 world units,
// a cell walkable when one ground quad holds all four of its corners. Paths are searched with
// A* from cell to cell and then shortened: points where the path does not turn are dropped,
// and so is every point the path can skip without its straight line touching a blocked cell.
//
// Rows step along z, columns along x; cell (row, column) has the index row * columns + column.
// A cell's corner is (originX + 16 column, originZ + 16 row), each truncated toward zero, so
// the cells beside the zero line overlap by a unit; looking a point up takes the first cell
// (lowest row, then lowest column) that holds it, as a scan over all cells would.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Scene/GroundQuad.h"
#include "platform/math/Vector.h"

struct AreaRectangle;

class Astart {
public:
    static constexpr int kCellSize = 16;
    static constexpr int kNeighbourCount = 8;
    // Larger grounds are refused: the grid would not fit in memory.
    static constexpr int64_t kMaxCells = 1 << 20;
    static constexpr int kMaxSide = 32767;

    struct Node {
        int x = 0;  // the cell's smallest corner, world units
        int z = 0;
        int height = 0;  // the ground's height at the cell's centre
        bool walkable = false;
    };

    struct PathOptions {
        bool exact = false;  // a target off the grid fails instead of being moved onto it
        bool retry = false;  // when no path reaches the target, try the moved target once
        bool nudge = false;  // push points away from blocked diagonal cells (not with exact)
    };

    // The grid over the ground boxes, in their order (the first box holding a cell gives its
    // height). `scene` names the world file in messages about bad grounds.
    Astart(const std::vector<const AreaRectangle*>& grounds, const std::string& scene);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int CellCount() const { return columns_ * rows_; }
    float OriginX() const { return originX_; }
    float OriginZ() const { return originZ_; }
    float Width() const { return width_; }
    float Depth() const { return depth_; }
    const std::vector<cubic>& Quads() const { return quads_; }

    const Node& NodeAt(int cell) const { return nodes_[cell]; }
    bool Walkable(int cell) const { return cell >= 0 && cell < CellCount() && nodes_[cell].walkable; }
    // The walkable cell under (x, z); -1 when there is none.
    int CellAt(float x, float z) const;
    // Neighbour k of a cell: row-1/col-1, row-1/col, row-1/col+1, row+1/col-1, row+1/col,
    // row+1/col+1, row/col-1, row/col+1; -1 outside the grid (the cell may be blocked).
    int Neighbour(int cell, int k) const;
    static constexpr int kRowStep[kNeighbourCount] = {-1, -1, -1, 1, 1, 1, 0, 0};
    static constexpr int kColumnStep[kNeighbourCount] = {-1, 0, 1, -1, 0, 1, -1, 1};
    // The two orthogonal neighbours beside each diagonal one.
    static constexpr int kFlanks[kNeighbourCount][2] = {{1, 6}, {-1, -1}, {1, 7}, {4, 6},
                                                         {-1, -1}, {4, 7}, {-1, -1}, {-1, -1}};
    static bool IsDiagonal(int k) { return k == 0 || k == 2 || k == 3 || k == 5; }
    // A diagonal step needs both cells beside it walkable, so a path never cuts a corner.
    bool MoveAllowed(int cell, int k) const;
    // The centre of a cell at its height.
    math::Vec3 CellPoint(int cell) const;

    // The search's estimate from a cell to the target: about ten per cell, in x plus in z.
    float Heuristic(int cell, int target) const;
    static float StepCost(int k) { return IsDiagonal(k) ? 14.0f : 10.0f; }

    // A* from cell to cell: the cells from start to target; nothing when the target cannot be
    // reached. The cost carried to a cell is its parent's cost plus the step plus the cell's
    // estimate. Of equal costs, the cell reached last is taken first.
    std::optional<std::vector<int>> Search(int start, int target);

    // Fills `path` with the points from `start` (its first point already dropped: the walker
    // sets off from where it stands) to `target`. A path that already ends in the target's
    // cell is kept as it is. False (and an empty path) when start or target lies on no cell
    // that can be reached.
    bool FindPath(const math::Vec3& start, const math::Vec3& target, std::vector<math::Vec3>& path,
                  PathOptions options);

    // The cell where a walker at `start` begins: its own, else the first walkable of the eight
    // around it, one cell away.
    int StartCell(const math::Vec3& start) const;
    // Where a walk toward a point off the grid ends: the last walkable cell on the straight
    // line from `start` through `target` (probed every 8 units, also past the target); -1 when
    // `start` itself lies on no cell.
    int SnapTarget(const math::Vec3& start, const math::Vec3& target) const;
    // Keeps the points where the path turns, then only those it cannot skip.
    void SimplifyPath(std::vector<math::Vec3>& path) const;
    // Moves each point 8 units away (in x and in z) from every blocked diagonal neighbour of
    // its cell, so walkers keep clear of corners.
    void NudgePath(std::vector<math::Vec3>& path) const;
    // Whether the straight x-z segment between two points touches no edge and no diagonal of a
    // blocked cell.
    bool CanSee(const math::Vec3& a, const math::Vec3& b) const;

private:
    // The search runs on the cells framed by a border of blocked ones, so that a step to a
    // neighbour is a fixed step of index: the frame index of (row, column) is
    // (row + 1) * (columns + 2) + column + 1.
    //
    // A cell's search state: its cost and a stamp holding the search's number (a multiple of
    // 16), a closed flag (8) and the neighbour (0..7) it was reached from. A stamp of an older
    // search means the cell is new to this one.
    struct Mark {
        float f = 0;
        uint32_t stamp = 0;
    };
    static constexpr uint32_t kClosedFlag = 8;
    static constexpr uint32_t kSearchStep = 16;
    // Cost and entry number in one key: a cost is never negative, so its bits order as an
    // unsigned number does; of equal costs the later entry (the smaller complement) comes first.
    struct OpenEntry {
        uint64_t key;
        int frame;
        int16_t row, column;
    };

    void LayOutCells();
    void MarkWalkableCells();
    int CellCorner(float origin, int index) const;
    // The indexes [first, last] of the rows (or columns) a coordinate range may touch.
    std::pair<int, int> IndexRange(float origin, int count, float low, float high) const;
    bool TouchesCell(const math::Vec3& a, const math::Vec3& b, int cell) const;

    int FrameOf(int row, int column) const { return (row + 1) * (columns_ + 2) + column + 1; }
    // The moves each cell allows, as a bit per neighbour, by frame index.
    void PrepareSearch();
    // Forgets the last search and tabulates the estimate toward the target by column and row.
    void BeginSearch(int target);
    // Enters a cell reached from neighbour `from` with cost f.
    void Open(int frame, int row, int column, float f, uint32_t from);
    // The open list's first entry, taken off it (the list must not be empty).
    OpenEntry TakeFirst();
    // The open cell with the smallest cost; false when none is left.
    bool TakeBest(OpenEntry& best);
    // The cells of the path found, from the frame index `first` to `last`.
    std::vector<int> CellsBetween(int first, int last) const;

    std::vector<cubic> quads_;
    std::vector<std::string> quadNames_;
    std::string scene_;
    float originX_ = 0, originZ_ = 0;
    float width_ = 0, depth_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<Node> nodes_;

    std::vector<uint8_t> moves_;  // by frame index
    int frameStep_[kNeighbourCount] = {};
    std::vector<Mark> marks_;      // by frame index
    std::vector<OpenEntry> open_;  // a binary heap
    std::vector<float> acrossEstimate_, alongEstimate_;  // by column and by row
    uint32_t searchBase_ = 0;
    uint32_t sequence_ = 0;
};
