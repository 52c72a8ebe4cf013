/*
 * Times named sections of a frame per thread: ScopedProfile adds its wall-clock span to the
 * thread's totals when that thread has profiling enabled, and TakeFrameProfile hands the totals
 * over and resets them. MakeFrameSample turns one frame's totals into milliseconds, and
 * SummarizeFrames reduces the samples to nearest-rank percentiles of the frame time and mean
 * section times for FormatFrameBench.
 */
#include "platform/sys/FrameProfile.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/sys/Log.h"

namespace platform {
namespace {

// Thread-local, so each thread keeps its own flag and totals and only enabled threads pay for the
// clock reads.
thread_local bool t_profiling = false;
thread_local SectionMicros t_sections{};

double Ms(uint64_t micros) { return static_cast<double>(micros) / 1000.0; }

double NearestRank(const std::vector<double>& sorted, double fraction) {
    const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    // Nearest rank: ceil(fraction × n), clamped to 1..n, used as a 1-based index. With 20 sorted
    // totals, 0.95 gives rank 19, which is sorted[18]; with 5, 0.5 gives rank 3, which is
    // sorted[2]. The vector must not be empty.
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

void EnableFrameProfileOnThisThread(bool enabled) {
    t_profiling = enabled;
    // Toggling also discards any partly gathered totals.
    t_sections = {};
}

SectionMicros TakeFrameProfile() {
    const SectionMicros taken = t_sections;
    t_sections = {};
    return taken;
}

uint64_t WallMicroseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Reads the clock only while profiling; otherwise start_ stays 0.
ScopedProfile::ScopedProfile(ProfileSection section) : section_(section), start_(t_profiling ? WallMicroseconds() : 0) {}

ScopedProfile::~ScopedProfile() {
    if (t_profiling) t_sections[static_cast<size_t>(section_)] += WallMicroseconds() - start_;
}

FrameSample MakeFrameSample(uint64_t totalMicros, const SectionMicros& sections) {
    const uint64_t skinning = sections[static_cast<size_t>(ProfileSection::Skinning)];
    const uint64_t drawing = sections[static_cast<size_t>(ProfileSection::Drawing)];
    // Drawing is reported without the skinning time. When skinning is not below drawing, drawing
    // reads 0 instead of wrapping around as an unsigned value.
    return FrameSample{Ms(totalMicros), Ms(sections[static_cast<size_t>(ProfileSection::GameLogic)]), Ms(skinning),
                       Ms(drawing > skinning ? drawing - skinning : 0)};
}

FrameBenchSummary SummarizeFrames(const std::vector<FrameSample>& samples) {
    FrameBenchSummary summary;
    summary.frames = samples.size();
    // With no samples, only the frame count is filled in.
    if (samples.empty()) return summary;
    std::vector<double> totals;
    totals.reserve(samples.size());
    for (const FrameSample& sample : samples) {
        totals.push_back(sample.total);
        summary.logic += sample.logic;
        summary.skinning += sample.skinning;
        summary.drawing += sample.drawing;
    }
    // Percentiles and the maximum come from the sorted frame totals, while section times are plain
    // means per frame.
    std::sort(totals.begin(), totals.end());
    summary.median = NearestRank(totals, 0.5);
    summary.p95 = NearestRank(totals, 0.95);
    summary.max = totals.back();
    const auto count = static_cast<double>(samples.size());
    summary.logic /= count;
    summary.skinning /= count;
    summary.drawing /= count;
    return summary;
}

std::string FormatFrameBench(const FrameBenchSummary& summary) {
    return Format(
        "frames %zu: median %.2f ms, p95 %.2f ms, max %.2f ms; per frame: game logic %.2f ms, "
        "skinning %.2f ms, drawing %.2f ms",
        summary.frames, summary.median, summary.p95, summary.max, summary.logic, summary.skinning, summary.drawing);
}

}  // namespace platform
