/*
 * Checks that the motion, morph and material animation readers turn their XML-like text into
 * tracks, channels and keys, and how each reader handles a cut or damaged file. Each test parses a
 * known text and compares every field with the expected values. It then feeds shortened or altered
 * copies and checks the returned ModelResult and the logged message that names the file. A motion
 * cut after its first track still reads as Ok with a log line, whereas a material animation
 * missing a track is Malformed.
 */
#include <gtest/gtest.h>

#include "platform/sys/Log.h"
#include "render/ModelReaders.h"

namespace render {

namespace {

// Two node tracks. Node 4 has all three channels, each with a different interpolation, and node 7
// has only a rotation, so the test can check that absent channels stay empty.
const std::string kMotion =
    "<Motion name=\"Walk\" node=\"2\" duration=\"30\">\n"
    "\t<Node id=\"4\">\n"
    "\t\t<Scale interpolation=\"LINEAR\">\n\t\t\t<Key frame=\"0\">1,1,1</Key>\n\t\t</Scale>\n"
    "\t\t<Rotate interpolation=\"BEZIER\">\n\t\t\t<Key frame=\"0\">0,0,0,1</Key>\n"
    "\t\t\t<Key frame=\"10\">0,0.7,0,0.7</Key>\n\t\t</Rotate>\n"
    "\t\t<Translate interpolation=\"STEP\">\n\t\t\t<Key frame=\"5\">0,1,-2</Key>\n\t\t</Translate>\n"
    "\t</Node>\n"
    "\t<Node id=\"7\">\n"
    "\t\t<Rotate interpolation=\"LINEAR\">\n\t\t\t<Key frame=\"3\">1,0,0,0</Key>\n\t\t</Rotate>\n"
    "\t</Node>\n"
    "</Motion>\n";

// Texture frames hold file names, not numbers. The reader maps them onto the shared texture list,
// so the test checks both the list and the resulting indices.
const std::string kMaterialAnimation =
    "<Animation name=\"Blink\" material=\"2\" duration=\"20\">\n"
    "\t<Material id=\"1\">\n"
    "\t\t<Diffuse interpolation=\"LINEAR\">\n"
    "\t\t\t<Frame id=\"0\">1,1,1,1</Frame>\n\t\t\t<Frame id=\"10\">0.5,0.25,0,1</Frame>\n"
    "\t\t</Diffuse>\n"
    "\t\t<Shininess interpolation=\"STEP\">\n\t\t\t<Frame id=\"4\">32</Frame>\n\t\t</Shininess>\n"
    "\t\t<Texture order=\"2\">\n"
    "\t\t\t<Frame id=\"0\">Tex\\eye_open.tga</Frame>\n\t\t\t<Frame id=\"20\">Tex\\eye_shut.tga</Frame>\n"
    "\t\t</Texture>\n"
    "\t</Material>\n"
    "\t<Material id=\"3\">\n"
    "\t\t<Emissive interpolation=\"BEZIER\"><Frame id=\"2\">0,0,1,0</Frame></Emissive>\n"
    "\t\t<Texture order=\"1\"><Frame id=\"0\">Tex\\body.tga</Frame></Texture>\n"
    "\t</Material>\n"
    "</Animation>\n";

}  // namespace

TEST(MotionReader, ReadsTracksChannelsAndKeys) {
    ModelMotion motion;
    // The frame rate comes from the caller, not the file, and is stored on the motion as given.
    ASSERT_EQ(ReadMotion(kMotion, "Motion001.anm", 24.0f, motion), ModelResult::Ok);
    EXPECT_EQ(motion.name, "Walk");
    EXPECT_EQ(motion.duration, 30);
    EXPECT_EQ(motion.frameRate, 24.0f);
    ASSERT_EQ(motion.tracks.size(), 2u);
    const MotionTrack& first = motion.tracks[0];
    EXPECT_EQ(first.node, 4);
    // A channel compares as {interpolation, {{frame, value}, ...}}.
    EXPECT_EQ(first.scale, (Channel<math::Vec3>{Interpolation::Linear, {{0, {1, 1, 1}}}}));
    EXPECT_EQ(first.rotation,
              (Channel<math::Quat>{Interpolation::Bezier, {{0, {0, 0, 0, 1}}, {10, {0, 0.7f, 0, 0.7f}}}}));
    EXPECT_EQ(first.translation, (Channel<math::Vec3>{Interpolation::Step, {{5, {0, 1, -2}}}}));
    EXPECT_EQ(motion.tracks[1].node, 7);
    EXPECT_TRUE(motion.tracks[1].scale.keys.empty());
    EXPECT_EQ(motion.tracks[1].rotation.keys.size(), 1u);

    // A motion with no Node elements is still Ok and has no tracks.
    ModelMotion empty;
    EXPECT_EQ(ReadMotion("<Motion name=\"Idle\" node=\"0\" duration=\"12\"></Motion>", "m", 30.0f, empty),
              ModelResult::Ok);
    EXPECT_EQ(empty.name, "Idle");
    EXPECT_TRUE(empty.tracks.empty());
    EXPECT_EQ(empty.duration, 12);

    platform::LogCapture log;
    ModelMotion truncated;
    // Cutting at the second Node keeps the first track whole. The reader returns Ok with one track
    // and logs that the file ended after 1 of 2 tracks.
    EXPECT_EQ(ReadMotion(kMotion.substr(0, kMotion.find("<Node id=\"7\"")), "Motion002.anm", 30.0f, truncated),
              ModelResult::Ok);
    EXPECT_EQ(truncated.tracks.size(), 1u);
    EXPECT_TRUE(log.Contains("Motion002.anm: the file ends after 1 of 2 tracks"));
    // Text without a Motion element is Malformed, and the message is prefixed with the file name.
    EXPECT_EQ(ReadMotion("<Morph>", "Motion003.anm", 30.0f, truncated), ModelResult::Malformed);
    EXPECT_TRUE(log.Contains("Motion003.anm: no <Motion element"));
}

TEST(MorphReader, ReadsVertexKeysOfEveryChannel) {
    const std::string text =
        "<Morph name=\"Smile\" mesh=\"1\" duration=\"10\">\n"
        "\t<Mesh id=\"2\">\n"
        "\t\t<Position count=\"2\" interpolation=\"LINEAR\">\n"
        "\t\t\t<Key frame=\"0\">0,0,0,1,0,0</Key>\n\t\t\t<Key frame=\"10\">0,1,0,1,1,0</Key>\n"
        "\t\t</Position>\n"
        "\t\t<Normal count=\"1\" interpolation=\"STEP\"><Key frame=\"0\">0,0,-1</Key></Normal>\n"
        "\t\t<Color count=\"1\" interpolation=\"BEZIER\"><Key frame=\"0\">1,0,0,1</Key></Color>\n"
        "\t\t<TexCoord set=\"1\" dimension=\"2\" count=\"2\" interpolation=\"LINEAR\">"
        "<Key frame=\"0\">0,0,1,1</Key></TexCoord>\n"
        "\t</Mesh>\n"
        "</Morph>\n";
    ModelMorph morph;
    ASSERT_EQ(ReadMorph(text, "Morph001.anm", morph), ModelResult::Ok);
    EXPECT_EQ(morph.name, "Smile");
    EXPECT_EQ(morph.duration, 10);
    ASSERT_EQ(morph.tracks.size(), 1u);
    const MorphTrack& track = morph.tracks[0];
    EXPECT_EQ(track.mesh, 2);
    EXPECT_EQ(track.positions.vertexCount, 2);
    EXPECT_EQ(track.positions.channel.interpolation, Interpolation::Linear);
    ASSERT_EQ(track.positions.channel.keys.size(), 2u);
    EXPECT_EQ(track.positions.channel.keys[1].frame, 10u);
    // Each Position key holds count × 3 floats, so with count 2 the values 0,1,0,1,1,0 become the
    // vectors {0,1,0} and {1,1,0}.
    EXPECT_EQ(track.positions.channel.keys[1].value, (std::vector<math::Vec3>{{0, 1, 0}, {1, 1, 0}}));
    EXPECT_EQ(track.normals.channel.keys[0].value, (std::vector<math::Vec3>{{0, 0, -1}}));
    EXPECT_EQ(track.colors.channel.interpolation, Interpolation::Bezier);
    EXPECT_EQ(track.colors.channel.keys[0].value, (std::vector<ColorValue>{{1, 0, 0, 1}}));
    ASSERT_EQ(track.texCoords.size(), 1u);
    EXPECT_EQ(track.texCoords[0].set, 1);
    EXPECT_EQ(track.texCoords[0].dimension, 2);
    EXPECT_EQ(track.texCoords[0].data.vertexCount, 2);
    // A TexCoord key holds dimension × count floats: 2 × 2 gives the four values 0,0,1,1.
    EXPECT_EQ(track.texCoords[0].data.channel.keys[0].value, (std::vector<float>{0, 0, 1, 1}));

    // A count far larger than the one value present, and a negative dimension, each make the whole
    // morph Malformed, with a message naming the file.
    for (const std::string damaged :
         {"<Position count=\"99999999\" interpolation=\"LINEAR\"><Key frame=\"0\">0</Key></Position>",
          "<TexCoord set=\"0\" dimension=\"-2\" count=\"2\" interpolation=\"STEP\"></TexCoord>"}) {
        platform::LogCapture log;
        ModelMorph bad;
        // Each damaged element is wrapped in a minimal Morph and Mesh, so that element is the only
        // fault.
        EXPECT_EQ(ReadMorph("<Morph name=\"x\" mesh=\"1\" duration=\"1\"><Mesh id=\"1\">" + damaged + "</Mesh></Morph>",
                            "Morph002.anm", bad),
                  ModelResult::Malformed)
            << damaged;
        EXPECT_TRUE(log.Contains("Morph002.anm: ")) << damaged;
    }
}

TEST(MaterialAnimationReader, ReadsChannelsAndTextureTracks) {
    // The texture list starts with one name already present, as if another file had read it first.
    std::vector<std::string> textures = {"Tex\\body.tga"};
    MaterialAnimation animation;
    ASSERT_EQ(ReadMaterialAnimation(kMaterialAnimation, "Material001.anm", textures, animation), ModelResult::Ok);
    // New names are appended in order of first appearance, and a name already in the list is not
    // added again.
    EXPECT_EQ(textures, (std::vector<std::string>{"Tex\\body.tga", "Tex\\eye_open.tga", "Tex\\eye_shut.tga"}));
    EXPECT_EQ(animation.name, "Blink");
    EXPECT_EQ(animation.duration, 20);
    ASSERT_EQ(animation.tracks.size(), 2u);
    const MaterialTrack& eyes = animation.tracks[0];
    EXPECT_EQ(eyes.material, 1);
    EXPECT_EQ(eyes.diffuse, (Channel<ColorValue>{Interpolation::Linear, {{0, {1, 1, 1, 1}}, {10, {0.5f, 0.25f, 0, 1}}}}));
    EXPECT_EQ(eyes.shininess, (Channel<float>{Interpolation::Step, {{4, 32.0f}}}));
    EXPECT_TRUE(eyes.ambient.keys.empty());
    ASSERT_EQ(eyes.textures.size(), 1u);
    // A TextureTrack holds the order attribute and frame-to-index pairs: frame 0 maps to index 1
    // (eye_open) and frame 20 to index 2 (eye_shut).
    EXPECT_EQ(eyes.textures[0], (TextureTrack{2, {{0, 1}, {20, 2}}}));
    const MaterialTrack& body = animation.tracks[1];
    EXPECT_EQ(body.material, 3);
    EXPECT_EQ(body.emissive, (Channel<ColorValue>{Interpolation::Bezier, {{2, {0, 0, 1, 0}}}}));
    // body.tga was already at index 0, so its single frame refers back to that entry.
    EXPECT_EQ(body.textures[0], (TextureTrack{1, {{0, 0}}}));

    platform::LogCapture log;
    MaterialAnimation shorter;
    const std::string oneTrack = kMaterialAnimation.substr(0, kMaterialAnimation.find("\t<Material id=\"3\""));
    // With material="2" but only one Material element, the read is Malformed, unlike a motion that
    // ends after 1 of its 2 tracks.
    EXPECT_EQ(ReadMaterialAnimation(oneTrack, "Material002.anm", textures, shorter), ModelResult::Malformed);
    EXPECT_TRUE(log.Contains("Material002.anm: only 1 of 2 <Material> tracks"));
    MaterialAnimation none;
    // material="0" with no Material element and no closing tag still reads as Ok.
    EXPECT_EQ(ReadMaterialAnimation("<Animation name=\"x\" material=\"0\" duration=\"3\">", "m", textures, none),
              ModelResult::Ok);
    // A Material element without an enclosing Animation element is Malformed.
    EXPECT_EQ(ReadMaterialAnimation("<Material id=\"1\">", "Material003.anm", textures, none), ModelResult::Malformed);
    EXPECT_TRUE(log.Contains("Material003.anm: no <Animation element"));
}

}  // namespace render
