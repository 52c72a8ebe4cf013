/*
 * Tests that light files survive a write-then-parse round trip, that parsing stops at a leading
 * backslash or at the end and drops a record cut short while logging where, and that loading a
 * file fills a light vector and the device's lights by index. Spot gives all three tests one fully
 * set record, and Lines joins strings with CRLF endings before they are turned into UTF-16LE text.
 */
#include <gtest/gtest.h>

#include "Scene/Light.h"
#include "SceneFixture.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"

namespace {

// Every field gets its own value, so a round trip that lost or swapped any of them would fail the
// comparison.
LightRecord Spot() {
    LightRecord record;
    record.heading = "Spot lamp";
    record.light.type = gfx::LightType::Spot;
    record.light.ambient = {0.1f, 0.2f, 0.3f, 0.4f};
    record.light.diffuse = {1, 0.5f, 0.25f, 1};
    record.light.specular = {0.5f, 0.5f, 0.5f, 0};
    record.light.position = {1, 2, 3};
    record.light.direction = {0, -1, 0};
    record.light.range = 300;
    record.light.attenuation0 = 1;
    record.light.attenuation1 = 0.01f;
    record.light.attenuation2 = 0.001f;
    record.light.theta = 0.3f;
    record.light.phi = 0.6f;
    record.light.falloff = 1;
    record.value = 1;
    record.factor = 0.5f;
    return record;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

TEST(LightFile, WrittenFilesReadBack) {
    LightRecord second = Spot();
    second.heading = "Second";
    second.light.type = gfx::LightType::Point;
    const std::vector<LightRecord> records = {Spot(), second};
    EXPECT_EQ(ParseLightFile(WriteLightFile(records), "a.lit"), records);
}

TEST(LightFile, EndsAtABackslashOrTheEndAndDropsACutRecord) {
    std::vector<std::string> lines = {"Sun", "3"};
    for (int i = 0; i < 25; ++i) lines.push_back(std::to_string(i));
    lines.insert(lines.end(), {"1", "0.25"});
    const std::vector<std::string> one = lines;
    lines.insert(lines.end(), {"Lamp", "1", "0.5"});  // cut short after three lines

    EXPECT_EQ(ParseLightFile(platform::Utf8ToUtf16Le(Lines(one), true), "a.lit").size(), 1u);
    // A backslash as the very first line ends the file before any record is read, even though a
    // full record follows it.
    std::vector<std::string> stopped = {"\\"};
    stopped.insert(stopped.end(), one.begin(), one.end());
    EXPECT_TRUE(ParseLightFile(platform::Utf8ToUtf16Le(Lines(stopped), true), "a.lit").empty());

    platform::LogCapture log;
    const auto records = ParseLightFile(platform::Utf8ToUtf16Le(Lines(lines), true), "cut.lit");
    ASSERT_EQ(records.size(), 1u);
    // Range and phi come back as 18 and 23, the 19th and 24th of the numbered lines counted from
    // 0.
    EXPECT_EQ(records[0].light.range, 18.0f);
    EXPECT_EQ(records[0].light.phi, 23.0f);
    EXPECT_EQ(records[0].factor, 0.25f);
    EXPECT_TRUE(log.Contains("light file cut.lit, line 32: the file ends inside the light \"Lamp\""));
}

TEST(LightFile, LoadingSetsEachLightAtItsIndex) {
    scenetest::SceneFixture fixture;
    fixture.WriteBytes("Light\\Two.lit", WriteLightFile({Spot(), Spot()}));
    std::vector<CLightPro> lights;
    LoadLightFile(lights, fixture.root() / "Light" / "Two.lit", &fixture.device());
    // The missing file adds nothing and leaves the two lights from the first load in place.
    LoadLightFile(lights, fixture.root() / "Light" / "Missing.lit", &fixture.device());
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[1].index, 1u);
    // A factor of 0.5 scaled to 255 is 127.5, and it comes back as 127.
    EXPECT_EQ(lights[1].factor255, 127);
    EXPECT_EQ(lights[0].name, "Spot lamp");
    EXPECT_TRUE(lights[0].enabled);
    EXPECT_EQ(fixture.device().GetLight(1), Spot().light);
}

}  // namespace
