// Program entry: reads the command line, sets up logging and the data directories, and runs
// the game.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/QMGame.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "quillmoor: %s\n%s", parsed.error.c_str(), app::UsageText().c_str());
        return app::kExitBadArguments;
    }
    const app::Options& options = *parsed.options;
    if (options.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return app::kExitOk;
    }
    if (options.version) {
        std::printf("Quillmoor %s\n", QM_VERSION);
        return app::kExitOk;
    }
    return app::RunGame(options);
}
