// The model scale table: its lines, its writer and its use by folder.
#include <gtest/gtest.h>

#include "ModelSamples.h"
#include "app/state/GameState.h"
#include "platform/sys/Log.h"
#include "render/ModelScale.h"

namespace render {
namespace {

TEST(ModelScaleTable, ReadsFoldersWithFactorsAndSkipsWhatDoesNotRead) {
    platform::LogCapture log;
    const auto entries = ReadModelScaleTable(
        "# units\n\nRole\\Tobin\\\t0.01\r\n  SceneBG\\Old Clock\\  1/90 \nRole\\Bad\\ -2\nRole\\Half\\ 1/0\nlonely\n",
        "ModelScale.txt");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (FolderScale{"Role\\Tobin\\", 0.01f}));
    EXPECT_EQ(entries[1].folder, "SceneBG\\Old Clock\\");
    EXPECT_FLOAT_EQ(entries[1].factor, 1.0f / 90.0f);
    EXPECT_TRUE(log.Contains("ModelScale.txt, line 5: expected a folder and a positive factor, found \"Role\\Bad\\ -2\""));
    EXPECT_TRUE(log.Contains("ModelScale.txt, line 6"));
    EXPECT_TRUE(log.Contains("ModelScale.txt, line 7"));
}

TEST(ModelScaleTable, WriterRoundTripsAndRefusesWhatCannotBeRead) {
    const std::vector<FolderScale> entries = {{"Role\\Tobin\\", 0.01f}, {"SceneBG\\Gate Planter\\", 0.5f}};
    // The writer's result is tested for presence; a zero factor or a folder of only a backslash
    // gives none.
    const auto text = WriteModelScaleTable(entries, {"units of the model folders"});
    ASSERT_TRUE(text);
    EXPECT_EQ(ReadModelScaleTable(*text, "written"), entries);
    EXPECT_FALSE(WriteModelScaleTable({{"Role\\", 0.0f}}, {}));
    EXPECT_FALSE(WriteModelScaleTable({{"\\", 1.0f}}, {}));
}

TEST(ModelScaleTable, FolderFactorComesFromTheDataFolderOfTheMoment) {
    const auto previous = g_DataDir;
    samples::ScratchFolder first, second;
    // This table differs in file-name case, folder case and slash style yet still matches. Each
    // lookup reads the table under g_DataDir as it is at that call; an unlisted folder or a
    // missing table gives 1.
    first.Write("ModelScale.txt", "Role\\Tobin\\ 0.01\n");
    second.Write("modelscale.TXT", "role/tobin 0.5\n");
    g_DataDir = first.path();
    EXPECT_FLOAT_EQ(ModelFolderScale("Role\\TOBIN\\"), 0.01f);
    EXPECT_FLOAT_EQ(ModelFolderScale("Role\\Rowan\\"), 1.0f);
    g_DataDir = second.path();
    EXPECT_FLOAT_EQ(ModelFolderScale("Role\\Tobin\\"), 0.5f);
    samples::ScratchFolder empty;
    g_DataDir = empty.path();
    EXPECT_FLOAT_EQ(ModelFolderScale("Role\\Tobin\\"), 1.0f);
    g_DataDir = previous;
}

}  // namespace
}  // namespace render
