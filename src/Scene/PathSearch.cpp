// The A* search of a grid. The open list is a binary heap that gives out cells by cost and,
// among equal costs, the latest entry first: the order of a list kept sorted by inserting each
// cell before the first of equal or greater cost. A cell whose cost falls is entered again;
// its older entry no longer matches the cell's cost and is passed over when it comes up.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "Scene/PathGrid.h"

namespace {

// Cells between two corners along one axis, measured in the grid's mean cell size.
float CellsApart(int from, int to, float cellSize) {
    return cellSize > 0 ? static_cast<float>(std::abs(to - from)) / cellSize : 0.0f;
}

uint32_t CostBits(uint64_t key) { return static_cast<uint32_t>(key >> 32); }

}  // namespace

float Astart::Heuristic(int cell, int target) const {
    const float cellWidth = width_ / static_cast<float>(columns_);
    const float cellDepth = depth_ / static_cast<float>(rows_);
    return (CellsApart(nodes_[cell].x, nodes_[target].x, cellWidth) +
            CellsApart(nodes_[cell].z, nodes_[target].z, cellDepth)) * 10.0f;
}

void Astart::PrepareSearch() {
    const int stride = columns_ + 2;
    moves_.assign(static_cast<size_t>(stride * (rows_ + 2)), 0);
    for (int cell = 0; cell < CellCount(); ++cell) {
        if (!nodes_[cell].walkable) continue;
        uint8_t& moves = moves_[FrameOf(cell / columns_, cell % columns_)];
        for (int k = 0; k < kNeighbourCount; ++k) {
            if (Walkable(Neighbour(cell, k)) && MoveAllowed(cell, k)) moves |= static_cast<uint8_t>(1u << k);
        }
    }
    for (int k = 0; k < kNeighbourCount; ++k) frameStep_[k] = kRowStep[k] * stride + kColumnStep[k];
    marks_.resize(moves_.size());
}

void Astart::BeginSearch(int target) {
    open_.clear();
    searchBase_ += kSearchStep;
    if (searchBase_ == 0) {  // the search numbers went round: forget every mark
        std::fill(marks_.begin(), marks_.end(), Mark{});
        searchBase_ = kSearchStep;
    }
    const float cellWidth = width_ / static_cast<float>(columns_);
    const float cellDepth = depth_ / static_cast<float>(rows_);
    acrossEstimate_.resize(static_cast<size_t>(columns_));
    alongEstimate_.resize(static_cast<size_t>(rows_));
    // The estimate of a cell is its column's part plus its row's part, each worked out once per
    // search the way Heuristic does. Row 0 holds every column's x, column 0 every row's z.
    for (int column = 0; column < columns_; ++column) {
        acrossEstimate_[column] = CellsApart(nodes_[column].x, nodes_[target].x, cellWidth);
    }
    for (int row = 0; row < rows_; ++row) {
        alongEstimate_[row] = CellsApart(nodes_[row * columns_].z, nodes_[target].z, cellDepth);
    }
}

void Astart::Open(int frame, int row, int column, float f, uint32_t from) {
    marks_[frame] = {f, searchBase_ + from};
    const uint64_t key = static_cast<uint64_t>(std::bit_cast<uint32_t>(f)) << 32 | ~++sequence_;
    // Up from the bottom: a new entry mostly costs more than the open ones and stays low.
    size_t hole = open_.size();
    open_.emplace_back();
    for (size_t parent = (hole - 1) / 2; hole > 0 && open_[parent].key > key; parent = (hole - 1) / 2) {
        open_[hole] = open_[parent];
        hole = parent;
    }
    open_[hole] = {key, frame, static_cast<int16_t>(row), static_cast<int16_t>(column)};
}

Astart::OpenEntry Astart::TakeFirst() {
    const OpenEntry first = open_.front();
    const OpenEntry last = open_.back();
    open_.pop_back();
    const size_t count = open_.size();
    if (count == 0) return first;
    // The hole goes down along the cheaper children to the bottom, where the last entry fits
    // best as a rule, then the last entry moves up as far as it must. Picking the child without
    // a branch keeps the unpredictable comparisons cheap.
    size_t hole = 0;
    for (size_t child = 1; child + 1 < count; child = 2 * hole + 1) {
        child += open_[child + 1].key < open_[child].key;
        open_[hole] = open_[child];
        hole = child;
    }
    if (2 * hole + 1 < count) {
        open_[hole] = open_[2 * hole + 1];
        hole = 2 * hole + 1;
    }
    for (size_t parent = (hole - 1) / 2; hole > 0 && open_[parent].key > last.key; parent = (hole - 1) / 2) {
        open_[hole] = open_[parent];
        hole = parent;
    }
    open_[hole] = last;
    return first;
}

bool Astart::TakeBest(OpenEntry& best) {
    while (!open_.empty()) {
        best = TakeFirst();
        const Mark& mark = marks_[best.frame];
        if (!(mark.stamp & kClosedFlag) && std::bit_cast<uint32_t>(mark.f) == CostBits(best.key)) return true;
    }
    return false;
}

std::optional<std::vector<int>> Astart::Search(int start, int target) {
    if (!Walkable(start) || !Walkable(target)) return std::nullopt;
    BeginSearch(target);
    const int goal = FrameOf(target / columns_, target % columns_);
    const int startRow = start / columns_, startColumn = start % columns_;
    const int first = FrameOf(startRow, startColumn);
    Open(first, startRow, startColumn, (acrossEstimate_[startColumn] + alongEstimate_[startRow]) * 10.0f, 0);
    OpenEntry current;
    while (TakeBest(current)) {
        marks_[current.frame].stamp |= kClosedFlag;
        if (current.frame == goal) return CellsBetween(first, goal);
        const float cost = marks_[current.frame].f;
        for (unsigned moves = moves_[current.frame]; moves != 0; moves &= moves - 1) {
            const int k = std::countr_zero(moves);
            const int next = current.frame + frameStep_[k];
            const Mark& mark = marks_[next];
            const bool fresh = mark.stamp < searchBase_;
            // Costs only grow along a path and cells leave the open list cheapest first, so a
            // closed cell is never reached more cheaply again: only new and open cells count.
            if (!fresh && (mark.stamp & kClosedFlag)) continue;
            const int row = current.row + kRowStep[k], column = current.column + kColumnStep[k];
            const float candidate = cost + StepCost(k) + (acrossEstimate_[column] + alongEstimate_[row]) * 10.0f;
            if (fresh || candidate < mark.f) Open(next, row, column, candidate, static_cast<uint32_t>(k));
        }
    }
    return std::nullopt;
}

std::vector<int> Astart::CellsBetween(int first, int last) const {
    const int stride = columns_ + 2;
    std::vector<int> cells;
    for (int frame = last;; frame -= frameStep_[marks_[frame].stamp % kClosedFlag]) {
        cells.push_back((frame / stride - 1) * columns_ + frame % stride - 1);
        if (frame == first) break;
    }
    std::reverse(cells.begin(), cells.end());
    return cells;
}
