#pragma once
// What a frame costs on the wall, split into game logic, skinning and drawing, for the
// game's frame benchmark (--bench). This measures the machine, never the game's time: the
// game itself reads time only from the Clock.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class ProfileSection { GameLogic, Skinning, Drawing };
constexpr int kProfileSectionCount = 3;

// Wall microseconds spent in each section since the last TakeFrameProfile on this thread.
using SectionMicros = std::array<uint64_t, kProfileSectionCount>;

// Measurement happens only on the thread that turned it on (the main loop): frames the
// loading thread draws beside it are not the frames being measured.
void EnableFrameProfileOnThisThread(bool enabled);
SectionMicros TakeFrameProfile();
uint64_t WallMicroseconds();

// Adds the time of its scope to a section; a scope inside another counts in both, so the
// caller subtracts inner sections (skinning happens inside drawing).
class ScopedProfile {
public:
    explicit ScopedProfile(ProfileSection section);
    ~ScopedProfile();
    ScopedProfile(const ScopedProfile&) = delete;
    ScopedProfile& operator=(const ScopedProfile&) = delete;

private:
    ProfileSection section_;
    uint64_t start_;
};

// One measured frame, in milliseconds. `drawing` excludes the skinning done while drawing.
struct FrameSample {
    double total = 0;
    double logic = 0;
    double skinning = 0;
    double drawing = 0;
};

FrameSample MakeFrameSample(uint64_t totalMicros, const SectionMicros& sections);

struct FrameBenchSummary {
    size_t frames = 0;
    double median = 0;
    double p95 = 0;
    double max = 0;
    // Mean milliseconds per frame of each section.
    double logic = 0;
    double skinning = 0;
    double drawing = 0;
};

// Percentiles by the nearest-rank rule over the frame totals.
FrameBenchSummary SummarizeFrames(const std::vector<FrameSample>& samples);
std::string FormatFrameBench(const FrameBenchSummary& summary);

}  // namespace platform
