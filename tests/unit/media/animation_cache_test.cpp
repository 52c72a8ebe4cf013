// The animation-set and image caches: sharing by name, pictures of both layouts with the
// ".tga" to ".dds" fallback, missing and damaged pictures, trimming to the permanent
// entries, sets that start at once, and the device going and coming back.
#include <gtest/gtest.h>

#include <algorithm>

#include "AnimationTesting.h"

namespace {

using namespace anim_test;

class AnimationCacheTest : public AnimationTest {
protected:
    // A file-reference set of one animation per picture list, its pictures written beside it.
    AnimationSet* LoadWithPictures(const std::string& name, const std::vector<std::string>& pictures) {
        // The pictures are written before the .ani that names them, so the load finds them all.
        for (const std::string& picture : pictures) Write("2DOBJ/" + picture, TgaPicture(8, 4));
        WriteAni(name, FileOf({AnimationOf(pictures)}));
        // Loads the set on first request and returns the cached one on later requests.
        return GetAnimationSet(name);
    }
    // True if any caught message contains the fragment anywhere.
    bool MessageMentions(const std::string& fragment) const {
        return std::any_of(Messages().begin(), Messages().end(),
                           [&](const std::string& text) { return text.find(fragment) != std::string::npos; });
    }
};

TEST_F(AnimationCacheTest, ClickHereAndAnEmptyNameGiveNoSet) {
    // Neither name loads or caches anything, and neither shows a message.
    EXPECT_EQ(GetAnimationSet("Click Here"), nullptr);
    EXPECT_EQ(GetAnimationSet(""), nullptr);
    EXPECT_EQ(GetAnimationSetInView("Click Here", render::Camera3D{}), nullptr);
    EXPECT_TRUE(g_AnimationSets.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AnimationCacheTest, TheSameNameInAnyLetterCaseGivesTheSameSetLoadedOnce) {
    AnimationSet* first = LoadWithPictures("Door.ani", {"a.tga", "b.tga"});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Door.ani");
    EXPECT_EQ(first->count(), 1);
    // A changed file is not read again: the set is the cached one.
    WriteAni("Door.ani", FileOf({AnimationOf({"a.tga"}), AnimationOf({"b.tga"})}));
    // The lookup ignores letter case, so DOOR.ANI finds Door.ani.
    EXPECT_EQ(GetAnimationSet("DOOR.ANI"), first);
    EXPECT_EQ(GetAnimationSetInView("door.ani", render::Camera3D{}), first);
    EXPECT_EQ(first->count(), 1);
    EXPECT_EQ(g_AnimationSets.size(), 1u);
    // Asking for the set in a view does not place an already cached set.
    EXPECT_FALSE(first->view) << "placement is fixed by the first load";
    EXPECT_TRUE(Messages().empty());
}

// Lengths are counted in characters, not bytes: a258u is 259 characters but 260 bytes, and a
// difference in its 260th character is ignored, while a different 259th character, ü against ý, is
// not. Two strings match only if both reach 259 characters or both are equally long.
TEST(CacheKeys, MatchWithoutRegardToCaseOnTheFirst259Characters) {
    const std::string a259(259, 'a');
    const std::string a258u = std::string(258, 'a') + "\xC3\xBC";  // 259 characters, the last one two bytes
    struct Case {
        std::string a, b;
        bool match;
    };
    const Case cases[] = {
        {"Gate.tga", "GATE.TGA", true},   {"gate.tga", "gate.tgb", false},   {"gate", "gate.tga", false},
        {"", "", true},                   {"", "a", false},                  {a259 + "X", a259 + "y", true},
        {a259, a259 + "Z", true},         {std::string(258, 'a'), a259, false}, {a258u + "1", a258u + "2", true},
        {a258u, std::string(258, 'a') + "\xC3\xBD", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CacheKeysMatch(c.a, c.b), c.match) << c.a.size() << " / " << c.b.size();
        // Both argument orders are checked, since a case can hinge on which string is the shorter.
        EXPECT_EQ(CacheKeysMatch(c.b, c.a), c.match) << c.b.size() << " / " << c.a.size();
    }
}

TEST_F(AnimationCacheTest, FileNamesAreFoundInSubfoldersWithoutRegardToCase) {
    Write("2DOBJ/Gate/Gate_bg.tga", TgaPicture(8, 8));
    Write("2DOBJ/Gate/Gate.ani", WriteAnimationFile(FileOf({AnimationOf({"GATE_BG.TGA"})})));
    // Backslash separators and the case of both folder and file name are accepted.
    AnimationSet* set = GetAnimationSet("gate\\GATE.ani");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->count(), 1);
    // An index of 0 or more means the picture was found and cached.
    EXPECT_GE(set->animations[0].frames[0].imageIndex, 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AnimationCacheTest, AFileThatCannotBeOpenedLeavesAnEmptySetInTheCacheAndSaysSoOnce) {
    // Even a missing file gives a set, with no animations, so callers never see null for a real
    // name.
    AnimationSet* set = GetAnimationSet("Missing.ani");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->count(), 0);
    // The second request, in other letters, hits the cached empty set and shows no new message.
    EXPECT_EQ(GetAnimationSet("missing.ani"), set);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "2D animation file 2DOBJ\\Missing.ani: it cannot be opened");
    // A name that would leave the data folder is refused the same way.
    EXPECT_EQ(GetAnimationSet("..\\..\\etc\\passwd")->count(), 0);
    // A different name is a new cache entry, hence a second message.
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(AnimationCacheTest, ADamagedFileKeepsWhatCameBeforeTheDamageAndNamesTheProblem) {
    Write("2DOBJ/p.tga", TgaPicture(4, 4));
    platform::Bytes bytes = WriteAnimationFile(FileOf({AnimationOf({"p.tga"}), AnimationOf({"p.tga", "p.tga"})}));
    // Cutting the end of the bytes leaves the damage inside the second animation, as the message
    // below names it.
    bytes.resize(bytes.size() - 120);
    Write("2DOBJ/Cut.ani", bytes);
    AnimationSet* set = GetAnimationSet("Cut.ani");
    ASSERT_NE(set, nullptr);
    // Only the first animation, read before the damage, is kept.
    EXPECT_EQ(set->count(), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("2DOBJ\\Cut.ani: the file ends inside frame 2 of animation 2 of 2"),
              std::string::npos)
        << Messages()[0];
}

TEST_F(AnimationCacheTest, ASetOwnedElsewhereLoadsFromAnyFolderAndLeavesTheMessageToItsOwner) {
    Write("GAMEUI/gear/g.tga", TgaPicture(4, 4));
    const fs::path file = Write("GAMEUI/gear/gear.ani", WriteAnimationFile(FileOf({AnimationOf({"g.tga", "g.tga"})})));
    AnimationSet set;
    // Pictures are looked up beside the file, under GAMEUI rather than 2DOBJ.
    EXPECT_TRUE(LoadAnimationFile(set, file).ok());
    EXPECT_EQ(set.count(), 1);
    EXPECT_TRUE(g_AnimationSets.empty()) << "not cached";
    EXPECT_NE(set.animations[0].frames[1].quad, nullptr);
    // One vertex buffer per frame: two frames, two buffers.
    EXPECT_EQ(Device().LiveResources().vertexBuffers, 2u);
    // Loading again replaces the animations and releases their quads.
    EXPECT_TRUE(LoadAnimationFile(set, file).ok());
    EXPECT_EQ(set.count(), 1);
    // Still two after the reload, so the earlier quads were released.
    EXPECT_EQ(Device().LiveResources().vertexBuffers, 2u);
    // A missing file empties the set, reports opened false and shows no message.
    const AnimationLoadReport missing = LoadAnimationFile(set, Root() / "GAMEUI/none.ani");
    EXPECT_FALSE(missing.opened);
    EXPECT_EQ(set.count(), 0);
    EXPECT_TRUE(Messages().empty()) << "the mini-game shows its own message";
}

TEST_F(AnimationCacheTest, PicturesAreSharedByNameAcrossFiles) {
    AnimationSet* one = LoadWithPictures("One.ani", {"shared.tga", "one.tga"});
    AnimationSet* two = LoadWithPictures("Two.ani", {"SHARED.TGA", "two.tga"});
    // Three entries: shared, one and two; the second file's SHARED.TGA matches the first.
    ASSERT_EQ(g_ImageCache.size(), 3u);
    EXPECT_EQ(one->animations[0].frames[0].imageIndex, two->animations[0].frames[0].imageIndex);
    // The key keeps the letters of the first name used.
    EXPECT_EQ(g_ImageCache[0].key, "shared.tga");
    EXPECT_EQ(g_ImageCache[0].width, 8);
    EXPECT_EQ(g_ImageCache[0].height, 4);
    // Size 0 marks a picture file of its own; for embedded pictures size is their byte count in
    // the .ani.
    EXPECT_EQ(g_ImageCache[0].size, 0u) << "a picture file of its own";
    EXPECT_NE(g_ImageCache[0].texture, nullptr);
    EXPECT_EQ(Device().LiveResources().textures, 3u);
    // FindImage ignores letter case and returns no value for a name never cached.
    EXPECT_EQ(FindImage("Shared.Tga"), 0);
    EXPECT_FALSE(FindImage("other.tga"));
}

TEST_F(AnimationCacheTest, AMissingTgaIsLoadedFromTheDdsOfTheSameName) {
    Write("2DOBJ/Glow.dds", DdsPicture(16, 8));
    WriteAni("Glow.ani", FileOf({AnimationOf({"glow.tga"})}));
    AnimationSet* set = GetAnimationSet("Glow.ani");
    const std::optional<int> index = FindImage("glow.tga");
    ASSERT_TRUE(index);
    EXPECT_EQ(set->animations[0].frames[0].imageIndex, *index);
    const ImageEntry& entry = g_ImageCache[static_cast<size_t>(*index)];
    // The entry records the file actually read, not the name asked for.
    EXPECT_EQ(fs::path(entry.source).filename(), "Glow.dds");
    EXPECT_EQ(entry.width, 16);
    EXPECT_EQ(entry.height, 8);
    EXPECT_NE(set->animations[0].frames[0].quad, nullptr);
    EXPECT_TRUE(Messages().empty());
    // The fallback is only for ".tga" names, and a present ".tga" wins over a ".dds".
    EXPECT_FALSE(FindPictureFile(Root() / "2DOBJ", "glow.png"));
    Write("2DOBJ/Glow.tga", TgaPicture(2, 2));
    // Once Glow.tga exists it is chosen over Glow.dds.
    EXPECT_EQ(FindPictureFile(Root() / "2DOBJ", "glow.tga")->filename(), "Glow.tga");
}

TEST_F(AnimationCacheTest, AFrameWhosePictureIsMissingOrDamagedShowsNothingAndTheMessageNamesIt) {
    Write("2DOBJ/good.tga", TgaPicture(4, 4));
    // broken.tga exists but its picture cannot be made, unlike gone.tga, which is never written.
    Write("2DOBJ/broken.tga", platform::Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 32, 8, 1});
    WriteAni("Mixed.ani", FileOf({AnimationOf({"good.tga", "gone.tga", "broken.tga", "gone.tga"})}));
    AnimationSet* set = GetAnimationSet("Mixed.ani");
    const std::vector<AnimFrame>& frames = set->animations[0].frames;
    EXPECT_GE(frames[0].imageIndex, 0);
    EXPECT_NE(frames[0].quad, nullptr);
    // Frames 1 to 3 get index -1 and no quad, whether the picture is missing or damaged.
    for (size_t f : {1u, 2u, 3u}) {
        EXPECT_EQ(frames[f].imageIndex, -1) << f;
        EXPECT_EQ(frames[f].quad, nullptr) << f;
    }
    EXPECT_EQ(g_ImageCache.size(), 1u) << "nothing is cached for a picture that could not be made";
    ASSERT_EQ(Messages().size(), 1u);
    const std::string& text = Messages()[0];
    EXPECT_NE(text.find("2DOBJ\\Mixed.ani: pictures not found: "), std::string::npos) << text;
    EXPECT_NE(text.find("gone.tga"), std::string::npos) << text;
    EXPECT_NE(text.find("broken.tga ("), std::string::npos) << "the damage is named: " << text;
    // gone.tga appears in two frames but only once in the message.
    EXPECT_EQ(text.find("gone.tga", text.find("gone.tga") + 1), std::string::npos) << "each picture once: " << text;
    // The animation plays on over the gaps.
    StartAllAnimations(*set);
    // Four draws 100 ms apart advance the animation from frame 0 to frame 3.
    for (int step = 0; step < 4; ++step) {
        Draw(set->animations[0]);
        AdvanceMs(100);
    }
    EXPECT_EQ(set->animations[0].current, 3);
    // Only frame 0 had a picture, so one draw was recorded.
    EXPECT_EQ(Draws().size(), 1u) << "only the frame with a picture was drawn";
}

TEST_F(AnimationCacheTest, EmbeddedPicturesAreMadeFromTheFileAndSkippedWhenCachedAlready) {
    const platform::Bytes picture = TgaPicture(6, 3, 0x10203040);
    AnimationFileContents contents = FileOf({AnimationOf({"emb.tga", "other.tga"})}, AnimationFileLayout::EmbeddedImages);
    // Each embedded picture has a name, width, height and encoded bytes.
    contents.images.push_back({"emb.tga", 6, 3, picture, 0});
    contents.images.push_back({"other.tga", 1, 1, TgaPicture(1, 1), 0});
    const fs::path first = WriteAni("First.ani", contents);
    // Second.ani carries a different picture under emb.tga; being cached already, it is not made
    // again.
    contents.images[0].data = TgaPicture(2, 2);  // a different picture under a cached name
    WriteAni("Second.ani", contents);
    AnimationSet* a = GetAnimationSet("First.ani");
    AnimationSet* b = GetAnimationSet("Second.ani");
    ASSERT_EQ(g_ImageCache.size(), 2u);
    const ImageEntry& entry = g_ImageCache[0];
    // For an embedded picture the source is the .ani itself, and offset with size locate the
    // picture's bytes in it.
    EXPECT_EQ(entry.source, first.string());
    EXPECT_EQ(entry.width, 6);
    EXPECT_EQ(entry.height, 3);
    EXPECT_EQ(entry.size, picture.size());
    const platform::Bytes file = *platform::ReadFileBytes(first);
    // The slice at offset and size is exactly the encoded 6 by 3 picture.
    EXPECT_EQ(platform::Bytes(file.begin() + entry.offset, file.begin() + entry.offset + entry.size), picture);
    EXPECT_EQ(a->animations[0].frames[0].imageIndex, 0);
    EXPECT_EQ(b->animations[0].frames[0].imageIndex, 0);
    // Second.ani reuses other.tga from First.ani at index 1.
    EXPECT_EQ(b->animations[0].frames[1].imageIndex, 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AnimationCacheTest, TrimmingKeepsTheFirstTwoSetsAndTheFirst27Pictures) {
    std::vector<std::string> hud, loading, scene;
    for (int i = 0; i < 10; ++i) hud.push_back(platform::Format("hud%d.tga", i));
    for (int i = 0; i < 10; ++i) loading.push_back(platform::Format("load%d.tga", i));
    for (int i = 0; i < 15; ++i) scene.push_back(platform::Format("scene%d.tga", i));
    AnimationSet* hudSet = LoadWithPictures("Hud.ani", hud);
    AnimationSet* loadingSet = LoadWithPictures("loadingAni.ani", loading);
    LoadWithPictures("Scene.ani", scene);
    // 35 pictures: 10 hud, 10 loading and 15 scene.
    ASSERT_EQ(g_ImageCache.size(), 35u);
    TrimCaches();
    ASSERT_EQ(g_AnimationSets.size(), 2u);
    EXPECT_EQ(g_AnimationSets[0].get(), hudSet);
    EXPECT_EQ(g_AnimationSets[1].get(), loadingSet);
    // 27 stay: 10 hud, 10 loading and scene0 to scene6, so index 26 is scene6.
    ASSERT_EQ(g_ImageCache.size(), 27u);
    EXPECT_EQ(g_ImageCache[26].key, "scene6.tga");
    EXPECT_FALSE(FindImage("scene7.tga"));
    EXPECT_EQ(Device().LiveResources().textures, 27u);
    // The scene loads again: its set is made anew and finds the 27 that stayed.
    AnimationSet* again = GetAnimationSet("Scene.ani");
    EXPECT_EQ(g_AnimationSets.size(), 3u);
    EXPECT_EQ(again->animations[0].frames[0].imageIndex, 20);
    // Back to 35: scene7 to scene14 are cached again.
    EXPECT_EQ(g_ImageCache.size(), 35u);
}

TEST_F(AnimationCacheTest, TrimmingNeverTakesAPictureFromASetThatStays) {
    std::vector<std::string> many;
    for (int i = 0; i < 30; ++i) many.push_back(platform::Format("big%d.tga", i));
    AnimationSet* hud = LoadWithPictures("Hud.ani", many);
    LoadWithPictures("loadingAni.ani", {"loading.tga"});
    LoadWithPictures("Scene.ani", {"scene.tga"});
    TrimCaches();
    // 30 plus 1 pictures exceed 27, yet none of the kept sets loses one; only scene.tga goes.
    ASSERT_EQ(g_ImageCache.size(), 31u) << "all the pictures of the permanent sets stay";
    // The last hud picture still maps to its cache entry's texture.
    EXPECT_EQ(ImageTexture(hud->animations[0].frames[29].imageIndex), g_ImageCache[29].texture.get());
    EXPECT_FALSE(FindImage("scene.tga"));
}

TEST_F(AnimationCacheTest, ASetAskedForAsPermanentSurvivesTrimsWhereverItStands) {
    LoadWithPictures("Hud.ani", {"hud.tga"});
    LoadWithPictures("loadingAni.ani", {"loading.tga"});
    LoadWithPictures("Scene.ani", {"scene.tga"});
    LoadWithPictures("Button.ani", {"button.tga"});
    // Marked permanent after being cached, without a new load.
    AnimationSet* button = GetPermanentAnimationSet("Button.ani");  // loaded before: marks it
    LoadWithPictures("Later.ani", {"later.tga"});
    TrimCaches();
    // Hud, loadingAni and Button stay; Scene and Later are dropped, so Button moves to index 2.
    ASSERT_EQ(g_AnimationSets.size(), 3u);
    EXPECT_EQ(g_AnimationSets[2].get(), button);
    EXPECT_EQ(GetAnimationSet("Button.ani"), button);
    TrimCaches();
    // A second trim keeps the same three sets.
    EXPECT_EQ(g_AnimationSets.size(), 3u);
}

TEST_F(AnimationCacheTest, SetsNamedInTheAutoStartListStartAtOnce) {
    // A UTF-16LE text file; the # line is a remark, the blank line is skipped and the name is
    // trimmed of blanks.
    Write("2DOBJ/AutoStart.txt",
          platform::Utf8ToUtf16Le("# scene overlays that play from the start\r\n\r\n  Gate\\Fountain  \r\n", true));
    Write("2DOBJ/p.tga", TgaPicture(2, 2));
    Write("2DOBJ/Gate/p.tga", TgaPicture(2, 2));
    Write("2DOBJ/Gate/Fountain.ani",
          WriteAnimationFile(FileOf({AnimationOf({"p.tga"}), AnimationOf({"p.tga"}, Animation2D::kLoop)})));
    WriteAni("Other.ani", FileOf({AnimationOf({"p.tga"})}));
    // The listed name carries no .ani, yet it matches this set.
    AnimationSet* fountain = GetAnimationSet("Gate\\Fountain.ani");
    for (const Animation2D& animation : fountain->animations) {
        EXPECT_EQ(animation.playing, 1);
        EXPECT_EQ(animation.visible, 1);
        // The manual clock does not move during the load, so the start time equals the current
        // time exactly.
        EXPECT_EQ(animation.lastSwitch, platform::TimeMs());
    }
    // A set not in the list loads stopped.
    EXPECT_EQ(GetAnimationSet("Other.ani")->animations[0].playing, 0);
    // Backslashes become forward slashes and # lines are dropped.
    EXPECT_EQ(ParseAutoStartList(platform::Utf8ToUtf16Le("a\\b\r\n#c\r\n", true)), std::vector<std::string>{"a/b"});
}

TEST_F(AnimationCacheTest, TheDeviceGoingAndComingBackRemakesEveryTextureAndQuadAsTheyWere) {
    LoadWithPictures("Plain.ani", {"a.tga", "b.tga"});
    Write("2DOBJ/c.dds", DdsPicture(4, 4));
    WriteAni("Dds.ani", FileOf({AnimationOf({"c.tga"})}));
    GetAnimationSet("Dds.ani");
    AnimationFileContents embedded = FileOf({AnimationOf({"emb.tga", "a.tga"})}, AnimationFileLayout::EmbeddedImages);
    embedded.images.push_back({"emb.tga", 3, 3, TgaPicture(3, 3), 0});
    WriteAni("Embedded.ani", embedded);
    render::Camera3D camera;
    // Placed.ani's frame has an anchor, so its quad depends on where this camera stands.
    camera.eye = {0, 100, -300};
    AnimationFileContents placed = FileOf({AnimationOf({"a.tga"})});
    placed.animations[0].frames[0].anchor = {0, 0, 100};
    WriteAni("Placed.ani", placed);
    GetAnimationSet("Embedded.ani");
    AnimationSet* scene = GetAnimationSetInView("Placed.ani", camera);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const LayerQuad sceneQuad = media_test::QuadIn(*scene->animations[0].frames[0].quad);
    const gfx::ResourceCounts before = Device().LiveResources();
    // Four textures: a, b, c from the .dds and emb, since Embedded and Placed reuse a.
    EXPECT_EQ(before.textures, 4u);
    // Six quads: Plain 2 frames, Dds 1, Embedded 2 and Placed 1.
    EXPECT_EQ(before.vertexBuffers, 6u);

    OnAnimationDeviceDestroyed();
    // Every texture and vertex buffer is released when the device goes.
    EXPECT_EQ(Device().LiveResources().Total(), 0u);
    OnAnimationDeviceCreated();
    // The same counts come back once the device returns.
    EXPECT_EQ(Device().LiveResources(), before);
    for (const ImageEntry& entry : g_ImageCache) EXPECT_NE(entry.texture, nullptr) << entry.key;
    ASSERT_NE(scene->animations[0].frames[0].quad, nullptr);
    const LayerQuad rebuilt = media_test::QuadIn(*scene->animations[0].frames[0].quad);
    // The rebuilt quad has the same positions, so the placement from the first load is used again.
    for (size_t i = 0; i < rebuilt.size(); ++i) {
        EXPECT_EQ(rebuilt[i].x, sceneQuad[i].x);
        EXPECT_EQ(rebuilt[i].y, sceneQuad[i].y);
        EXPECT_EQ(rebuilt[i].z, sceneQuad[i].z);
    }
}

TEST_F(AnimationCacheTest, APictureWhoseFileWentAwayStaysWithoutTextureAfterTheDeviceComesBack) {
    LoadWithPictures("Plain.ani", {"a.tga"});
    // Without its file the picture cannot be made again when the device returns.
    fs::remove(Root() / "2DOBJ/a.tga");
    OnAnimationDeviceDestroyed();
    platform::LogCapture log;
    OnAnimationDeviceCreated();
    // The texture stays null and the failure is logged rather than shown as a message.
    EXPECT_EQ(g_ImageCache[0].texture, nullptr);
    EXPECT_TRUE(log.Contains("a.tga cannot be made again")) << "logged";
    Draw(g_AnimationSets[0]->animations[0]);
    EXPECT_TRUE(Draws().empty()) << "a frame without its texture draws nothing, not a white box";
}

TEST_F(AnimationCacheTest, WithoutADeviceFilesStillLoadAndTheirTexturesComeWithTheDevice) {
    gfx::Device& device = Device();
    g_pDevice = nullptr;
    // No device: the set and pictures still load, but without textures or quads.
    AnimationSet* set = LoadWithPictures("Early.ani", {"a.tga"});
    EXPECT_EQ(g_ImageCache[0].texture, nullptr);
    EXPECT_EQ(set->animations[0].frames[0].quad, nullptr);
    // The index is assigned without a device, so the picture is already cached.
    EXPECT_EQ(set->animations[0].frames[0].imageIndex, 0);
    g_pDevice = &device;
    // The textures and quads are made once the device is back and OnAnimationDeviceCreated runs.
    OnAnimationDeviceCreated();
    EXPECT_NE(g_ImageCache[0].texture, nullptr);
    EXPECT_NE(set->animations[0].frames[0].quad, nullptr);
}

}  // namespace
