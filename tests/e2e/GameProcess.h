#pragma once
// Runs the real program as a child process and collects what it printed and its exit status.
#include <string>
#include <vector>

namespace e2e {

struct GameRun {
    int exitStatus = -1;
    std::string output;  // stdout and stderr together
};

// Runs the program with these arguments, at most `timeoutSeconds` long (killed after that,
// exit status -1).
GameRun RunGame(const std::vector<std::string>& arguments, int timeoutSeconds = 120);

}  // namespace e2e
