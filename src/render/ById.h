#pragma once
// Model files address their records by 1-based ids: the record of id n sits at index n - 1.
#include <cstddef>
#include <vector>

namespace render {

// The record of `id`, or null when no record has it.
template <class Record>
const Record* ById(const std::vector<Record>& records, int id) {
    return id >= 1 && static_cast<size_t>(id) <= records.size() ? &records[static_cast<size_t>(id) - 1] : nullptr;
}
template <class Record>
Record* ById(std::vector<Record>& records, int id) {
    return id >= 1 && static_cast<size_t>(id) <= records.size() ? &records[static_cast<size_t>(id) - 1] : nullptr;
}

}  // namespace render
