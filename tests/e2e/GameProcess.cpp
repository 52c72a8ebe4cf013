/*
 * Starts the game binary with fork and execv, gathers its stdout and stderr through one pipe on a
 * reader thread, and polls for its exit under a deadline. RunReplay writes the replay text into a
 * fresh folder for the current test and builds the headless argument list before calling RunGame.
 * PixelAt and ColourNear read back the screenshots that run saved.
 */
#include "GameProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace e2e {

namespace fs = std::filesystem;

namespace {

// The folder is quillmoor_e2e_PID/Suite.Test under the temp directory. Each '/' in a parameterised
// name becomes '_' so the name stays one path component. The folder is emptied first, so nothing
// from an earlier run of the same test in this process remains.
fs::path FolderForThisTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const fs::path folder = fs::temp_directory_path() / ("quillmoor_e2e_" + std::to_string(::getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

}  // namespace

image::Image GameRun::Screenshot(const std::string& name) const {
    image::DecodeResult decoded = image::DecodeFile(folder / "shots" / (name + ".png"));
    return decoded ? std::move(*decoded.value) : image::Image{};
}

GameRun RunGame(const std::vector<std::string>& arguments, int timeoutSeconds) {
    int pipeFds[2];
    // If the pipe cannot be made, the GameRun keeps exitStatus -1 and no output.
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        std::string program = QM_PROGRAM;
        argv.push_back(program.data());
        // execv takes non-const char pointers, so the arguments are copied into strings the child
        // owns, and the list ends with nullptr.
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // This line is reached only when execv fails, and the parent then sees exit status 127.
        _exit(127);
    }
    // The parent closes its write end so that read returns 0 once the child has closed its copies.
    close(pipeFds[1]);

    GameRun run;
    // The pipe is drained while the parent polls, so a child that prints a lot does not block on a
    // full pipe. Only this thread writes run.output until it is joined.
    std::thread reader([&run, fd = pipeFds[0]] {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<size_t>(n));
        close(fd);
    });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // After a kill the child is reaped and the reader joined before the note is appended,
            // and exitStatus stays -1.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            reader.join();
            run.output += "\n[killed after " + std::to_string(timeoutSeconds) + " s]";
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reader.join();
    // A death by a signal becomes 128 plus the signal, so SIGKILL (9) gives 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

GameRun RunReplay(const std::string& replay, const std::vector<std::string>& extraArguments) {
    const fs::path folder = FolderForThisTest();
    std::ofstream(folder / "replay.txt") << replay;
    std::vector<std::string> arguments = {"--headless",   "--fixed-dt",   "0.02",
                                          "--data",       QM_DEMO_DATA,   "--save-dir",
                                          (folder / "save").string(),     "--replay",
                                          (folder / "replay.txt").string(), "--screenshot-dir",
                                          (folder / "shots").string()};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    GameRun run = RunGame(arguments);
    run.folder = folder;
    return run;
}

std::string ReplayOf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

uint32_t PixelAt(const image::Image& picture, int x, int y) {
    // With no image or a point outside it, the result is 0xFFFFFFFF, which ColourNear reads as
    // white.
    if (picture.levels.empty() || x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0xFFFFFFFF;
    // Pixels are 4 bytes each, row by row, in the first level. For (2, 1) in a picture 10 wide,
    // the offset is (1*10+2)*4 = 48.
    const uint8_t* p = &picture.levels[0].data[(static_cast<size_t>(y) * picture.width + x) * 4];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

// A channel may differ by exactly the tolerance. 0x102030 against 0x162030 with tolerance 6
// differs by 6 in red and still matches.
bool ColourNear(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}

}  // namespace e2e
