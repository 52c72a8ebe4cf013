#pragma once
// Model folders whose files are made in other units than the rest. A model is drawn 100 times
// the size its files give (one model unit is a metre, the world counts centimetres); a folder
// listed in the data file "ModelScale.txt" has that scale multiplied by its factor.
//
// "ModelScale.txt" (8-bit text in the data folder; optional):
//   # a comment line; blank lines are skipped
//   Role\Tobin\      0.01
//   SceneBG\Hall\Clock\  1/90
// Each line is a folder relative to the data folder (compared without regard to case or to
// the kind and number of its trailing slashes; it may hold spaces) followed by the factor, a
// positive number or a fraction of two. A line that does not read is logged with its number
// and skipped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace render {

inline constexpr std::string_view kModelScaleFile = "ModelScale.txt";

struct FolderScale {
    std::string folder;
    float factor = 1.0f;
    bool operator==(const FolderScale&) const = default;
};

std::vector<FolderScale> ReadModelScaleTable(std::string_view text, std::string_view source);
// The file's text for `entries`, after the comment lines `header` (one comment per element).
// Nothing when a folder cannot be written (empty, or with a line break) or a factor is not
// positive.
std::optional<std::string> WriteModelScaleTable(const std::vector<FolderScale>& entries,
                                                const std::vector<std::string>& header);

// The factor of a model folder (relative to the data folder, as SetPath stores it), read from
// the data folder's table; 1 for folders it does not list. The table is read again whenever
// the data folder changes.
float ModelFolderScale(std::string_view folder);

}  // namespace render
