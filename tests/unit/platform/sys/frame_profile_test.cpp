/*
 * Checks the frame-timing helpers in three steps: SummarizeFrames turns a list of FrameSample
 * values into counts, percentiles and averages; MakeFrameSample turns a total and per-section
 * microsecond counts into millisecond samples; ScopedProfile and TakeFrameProfile record section
 * time only on a thread that has switched profiling on.
 */
#include "platform/sys/FrameProfile.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Builds a sample whose total is `ms` and whose three section fields are zero.
FrameSample Total(double ms) { return FrameSample{ms, 0, 0, 0}; }

// Nearest rank over 20 values 1..20: the median is rank ceil(0.5*20)=10, giving 10, and p95 is
// rank ceil(0.95*20)=19, giving 19. The values go in reversed, so the summary must sort them
// itself.
TEST(FrameProfile, PercentilesFollowTheNearestRankOverUnsortedFrames) {
    std::vector<FrameSample> samples;
    for (int i = 20; i >= 1; --i) samples.push_back(Total(i));  // 20 frames of 1..20 ms, reversed
    const FrameBenchSummary summary = SummarizeFrames(samples);
    EXPECT_EQ(summary.frames, 20u);
    EXPECT_DOUBLE_EQ(summary.median, 10);
    EXPECT_DOUBLE_EQ(summary.p95, 19);
    EXPECT_DOUBLE_EQ(summary.max, 20);

    // With one frame every rank picks that frame. An empty list still returns a summary with zero
    // frames.
    const FrameBenchSummary single = SummarizeFrames({Total(7)});
    EXPECT_DOUBLE_EQ(single.median, 7);
    EXPECT_DOUBLE_EQ(single.p95, 7);
    EXPECT_EQ(SummarizeFrames({}).frames, 0u);
}

TEST(FrameProfile, DrawingExcludesTheSkinningDoneInsideIt) {
    // Skinning runs inside drawing, so drawing is 6000-1500=4500 µs, which is 4.5 ms. The total is
    // 10000 µs, which is 10 ms.
    const FrameSample sample = MakeFrameSample(10000, SectionMicros{2000, 1500, 6000});
    EXPECT_DOUBLE_EQ(sample.total, 10);
    EXPECT_DOUBLE_EQ(sample.logic, 2);
    EXPECT_DOUBLE_EQ(sample.skinning, 1.5);
    EXPECT_DOUBLE_EQ(sample.drawing, 4.5);

    // The second sample gives skinning 0.5 and drawing 3-0.5=2.5. The summary averages each
    // section, so skinning is (1.5+0.5)/2=1.0.
    const FrameBenchSummary summary = SummarizeFrames({sample, MakeFrameSample(4000, SectionMicros{0, 500, 3000})});
    EXPECT_DOUBLE_EQ(summary.skinning, 1.0);
    EXPECT_DOUBLE_EQ(summary.drawing, (4.5 + 2.5) / 2);
}

TEST(FrameProfile, OnlyTheThreadThatTurnedItOnMeasures) {
    // While profiling is off, a scope that opens and closes leaves every section at zero.
    EnableFrameProfileOnThisThread(false);
    { ScopedProfile ignored(ProfileSection::Drawing); }
    EXPECT_EQ(TakeFrameProfile(), (SectionMicros{}));

    EnableFrameProfileOnThisThread(true);
    {
        ScopedProfile drawing(ProfileSection::Drawing);
        const uint64_t start = WallMicroseconds();
        // Busy-waits at least 200 µs inside the drawing scope, so the recorded time has a known
        // lower bound.
        while (WallMicroseconds() - start < 200) {
        }
    }
    const SectionMicros taken = TakeFrameProfile();
    EXPECT_GE(taken[static_cast<size_t>(ProfileSection::Drawing)], 200u);
    EXPECT_EQ(TakeFrameProfile(), (SectionMicros{}));  // taking empties it
    // Switches profiling back off so later tests on this thread start unprofiled.
    EnableFrameProfileOnThisThread(false);
}

}  // namespace
}  // namespace platform
