#pragma once
// The data rows of a table with a header row, each as the cells of the named columns in the
// order of `names` (a missing column is a problem and reads column 0).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "story/PlainTable.h"

namespace story {

template <size_t N>
std::vector<std::array<std::string, N>> NamedColumnRows(const PlainTable& table, const std::array<std::string_view, N>& names,
                                                        std::vector<std::string>& problems) {
    const std::vector<size_t> columns = HeaderColumns(table, names, problems);
    std::vector<std::array<std::string, N>> rows;
    for (size_t row = 1; row < table.RowCount(); ++row) {
        std::array<std::string, N>& values = rows.emplace_back();
        for (size_t i = 0; i < N; ++i) values[i] = table.Cell(row, columns[i]);
    }
    return rows;
}

}  // namespace story
