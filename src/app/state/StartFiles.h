#pragma once
// The two small files a game load starts from: "LoadingInfo.ldg" (pairs of a text and a number
// for the loading screen) and "init.txt" (where a new game starts). Both are UTF-16LE text.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/sys/Text.h"

namespace app {

// Each line "text,number": the text is what stands before the first comma, the number the
// leading decimal digits after it (0 when there are none). An empty last line is not a pair.
std::vector<std::pair<std::string, int>> ParseLoadingInfo(std::span<const uint8_t> bytes);

struct NewGameStart {
    std::string scene;
    std::string camera;
    std::string startPoint;
};

// The first line's three comma-separated fields; missing fields stay empty.
NewGameStart ParseInitFile(std::span<const uint8_t> bytes);

}  // namespace app
