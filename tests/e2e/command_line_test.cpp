/*
 * Runs the program once per ArgumentCase with informational or bad arguments and checks its exit
 * status and that its output contains the case's phrase. Each case becomes a test named by its
 * name field.
 */
#include <gtest/gtest.h>

#include "GameProcess.h"

namespace {

struct ArgumentCase {
    std::string name;
    std::vector<std::string> arguments;
    int exitStatus;
    std::string saying;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

class CommandLine : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLine, ExitsWithTheContractStatus) {
    const ArgumentCase& c = GetParam();
    const e2e::GameRun run = e2e::RunGame(c.arguments);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.output;
    // The phrase only has to appear somewhere in stdout or stderr.
    EXPECT_NE(run.output.find(c.saying), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    ::testing::Values(ArgumentCase{"Version", {"--version"}, 0, "Quillmoor "},
                      ArgumentCase{"Help", {"--help"}, 0, "usage: quillmoor"},
                      ArgumentCase{"Unknown", {"--frobnicate"}, 2, "unknown argument \"--frobnicate\""},
                      ArgumentCase{"ShortScene", {"--start", "scene:Gate"}, 2, "SCENE,CAMERA,STARTPOINT"},
                      ArgumentCase{"ZeroStep", {"--fixed-dt", "0"}, 2, "--fixed-dt"},
                      ArgumentCase{"MissingData", {"--data", "/nonexistent/quillmoor"}, 2, "does not exist"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
