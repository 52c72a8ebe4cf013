// qm_demo OUTDIR: writes the demo game's data directory.
#include <cstdio>
#include <exception>

#include "Content.h"

// Takes exactly one argument, the output directory; anything else prints the usage line and exits
// with 2, which keeps a usage error apart from a failed run (exit 1).
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm_demo OUTDIR\n");
        return 2;
    }
    try {
        // Every writer below shares this one output object, and the first std::exception thrown
        // stops the rest, so a writer runs only if all the ones before it returned.
        demo::DemoOutput out(argv[1]);
        demo::WriteIntroContent(out);
        demo::WriteModelContent(out);
        demo::WriteLoadingContent(out);
        demo::WriteStoryContent(out);
        demo::WriteSceneContent(out);
        demo::WriteMenuContent(out);
        demo::WriteEventContent(out);
        demo::WriteDialogueContent(out);
        demo::WriteSaveContent(out);
        std::printf("qm_demo: wrote the demo game into %s\n", argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qm_demo: %s\n", error.what());
        return 1;
    }
    return 0;
}
