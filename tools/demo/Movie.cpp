/*
 * Renders a MoviePlan into a WMV file by running the ffmpeg command-line tool. EncodeWmv paints
 * every frame through the plan's callback, strips alpha and appends the pixels to one raw RGB file
 * in a scratch folder beside the target. If the plan carries sound, it also writes a WAV file
 * there. It then builds one ffmpeg argument list (raw video input, optional sound input, WMV
 * output settings) and runs it through RunProgram. The scratch folder is removed whether or not
 * encoding succeeded.
 */
#include "Movie.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace demo {

namespace {

// Runs a program with an argument vector (no shell), waiting for it; true on exit status 0.
bool RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // posix_spawnp takes non-const char pointers; the strings in `arguments` outlive the call, so
    // pointing at their buffers is enough.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // The argument vector must end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid;
    // The "p" variant searches PATH for argv[0], so "ffmpeg" needs no full path.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void EncodeWmv(const MoviePlan& plan, const std::filesystem::path& target) {
    // The scratch folder sits next to the target, so "out/intro.wmv" works in "out/.movie-intro".
    const std::filesystem::path work = target.parent_path() / (".movie-" + target.stem().string());
    std::filesystem::create_directories(work);
    const std::filesystem::path frames = work / "frames.rgb";
    {
        std::ofstream out(frames, std::ios::binary);
        for (int i = 0; i < plan.frameCount; ++i) {
            const Canvas canvas = plan.paintFrame(i);
            const auto& rgba = canvas.rgba();
            std::vector<char> rgb;
            // Each RGBA pixel's 4 bytes become 3; a 640x480 frame goes from 1228800 to 921600
            // bytes.
            rgb.reserve(rgba.size() / 4 * 3);
            for (size_t p = 0; p < rgba.size(); p += 4) rgb.insert(rgb.end(), {char(rgba[p]), char(rgba[p + 1]), char(rgba[p + 2])});
            out.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
        }
    }
    // ffmpeg applies options to the input that follows them, so the rawvideo format, size and rate
    // must come before this "-i".
    std::vector<std::string> command = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y",
                                        "-f", "rawvideo", "-pix_fmt", "rgb24",
                                        "-s", std::to_string(plan.width) + "x" + std::to_string(plan.height),
                                        "-r", std::to_string(plan.framesPerSecond), "-i", frames.string()};
    // The sound is a second input only when it has samples; otherwise the movie is silent.
    if (!plan.sound.samples.empty()) {
        const std::filesystem::path sound = work / "sound.wav";
        const platform::Bytes wav = EncodeWav(plan.sound);
        std::ofstream(sound, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
        command.insert(command.end(), {"-i", sound.string(), "-c:a", "wmav2", "-b:a", "64k", "-flags:a", "+bitexact"});
    }
    // Output options come last, just before the target path. The bitexact flags and "-map_metadata
    // -1" keep version strings and input metadata out of the file.
    command.insert(command.end(), {"-c:v", "wmv2", "-b:v", "800k", "-pix_fmt", "yuv420p", "-flags:v", "+bitexact",
                                   "-fflags", "+bitexact", "-map_metadata", "-1", target.string()});
    const bool encoded = RunProgram(command);
    // Cleanup runs before the failure check, so a failed encode leaves no scratch folder behind.
    std::filesystem::remove_all(work);
    if (!encoded) throw std::runtime_error("ffmpeg could not encode " + target.string());
}

}  // namespace demo
