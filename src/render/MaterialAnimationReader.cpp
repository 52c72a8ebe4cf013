/*
 * Reads a material animation: after the header gives name, duration and track count, every texture
 * path of the file is gathered into the shared `textures` list, then each announced "<Material"
 * track is walked tag by tag. Colour and shininess channels go through ReadFrames, texture tracks
 * through ReadTextureTrack, which stores a TextureIndex per frame; gathering paths first means
 * each path a track names is already listed when looked up. Frames are found by searching for
 * "<Frame" between an element's tag and its closing tag.
 */
#include "platform/sys/Log.h"
#include "render/Keywords.h"
#include "render/ModelReaders.h"
#include "render/ReaderSupport.h"

namespace render {

namespace {

constexpr size_t npos = std::string_view::npos;

// Every "<Frame" from `from` up to `end`.
template <class Visit>
void ForEachFrame(std::string_view text, size_t from, size_t end, Visit visit) {
    // npos exceeds any end, so the loop stops once no frame is left; each frame is passed with the
    // rest of the file behind it, not cut at `end`.
    for (size_t frame = text.find("<Frame", from); frame < end; frame = text.find("<Frame", frame + 1)) {
        visit(text.substr(frame));
    }
}

size_t ClosingPosition(std::string_view text, std::string_view name, size_t from) {
    const size_t close = text.find("</" + std::string(name) + ">", from);
    // A missing closing tag lets the frames run to the end of the file.
    return close == npos ? text.size() : close;
}

// The frame texts of every "<Texture" element of the file are texture paths.
void CollectTexturePaths(std::string_view text, std::vector<std::string>& textures) {
    // Every "<Texture" of the file counts, also those in tracks beyond the announced count.
    for (size_t pos = text.find("<Texture"); pos != npos; pos = text.find("<Texture", pos + 1)) {
        ForEachFrame(text, pos, ClosingPosition(text, "Texture", pos), [&](std::string_view frame) {
            std::string path;
            ReadFrameText(frame, path);
            if (!path.empty()) AddTexture(textures, path);
        });
    }
}

uint32_t FrameId(std::string_view frame) {
    int id = 0;
    ScanPattern(frame, "<Frame id=\"%d\">", {&id});
    return static_cast<uint32_t>(id);
}

// The value of a frame follows the '>' of its tag.
std::string_view FrameValue(std::string_view frame) {
    const size_t gt = frame.find('>');
    // The '>' is kept because both ScanFrameValue patterns begin with it.
    return gt == npos ? std::string_view() : frame.substr(gt);
}

void ScanFrameValue(std::string_view value, ColorValue& color) {
    ScanPattern(value, ">%f,%f,%f,%f</Frame>", {&color.r, &color.g, &color.b, &color.a});
}

void ScanFrameValue(std::string_view value, float& shininess) { ScanPattern(value, ">%f</Frame>", {&shininess}); }

// "<Ambient interpolation=...>" and its frames up to "</Ambient>" (and the same for the
// other colours and the shininess).
template <class Value>
void ReadFrames(std::string_view text, size_t tagStart, std::string_view name, Channel<Value>& channel) {
    std::string interpolation;
    ReadStringAttribute(text.substr(tagStart), name, "interpolation", interpolation);
    // A missing interpolation attribute leaves the word empty, which reads as STEP.
    channel.interpolation = FromKeyword(kInterpolationWords, interpolation);
    ForEachFrame(text, tagStart, ClosingPosition(text, name, tagStart), [&](std::string_view frame) {
        // The key is appended before its value is scanned, so a frame whose numbers do not parse
        // keeps the value emplace_back gave it.
        Keyframe<Value>& key = channel.keys.emplace_back();
        key.frame = FrameId(frame);
        ScanFrameValue(FrameValue(frame), key.value);
    });
}

// "<Texture order=n>": frames whose texts are texture paths.
void ReadTextureTrack(std::string_view text, size_t tagStart, const std::vector<std::string>& textures,
                      MaterialTrack& track) {
    // Each "<Texture" tag in the track adds another texture track.
    TextureTrack& texture = track.textures.emplace_back();
    ScanPattern(text.substr(tagStart), "<Texture order=\"%d\"", {&texture.order});
    ForEachFrame(text, tagStart, ClosingPosition(text, "Texture", tagStart), [&](std::string_view frame) {
        Keyframe<int>& key = texture.keys.emplace_back();
        key.frame = FrameId(frame);
        std::string path;
        ReadFrameText(frame, path);
        key.value = TextureIndex(textures, path);
    });
}

// Walks the tags of one "<Material id=n>" track up to its "/Material"; returns where the
// walk ended.
size_t ReadTrack(std::string_view text, size_t pos, const std::vector<std::string>& textures, MaterialTrack& track) {
    ScanPattern(text.substr(pos), "<Material id=\"%d\">", {&track.material});
    std::string name;
    for (;;) {
        size_t tagStart = 0;
        // Every tag is visited, including the "<Material" tag itself and frame and closing tags;
        // only the names tested below act, and since a name stops at the blank, "<Ambient
        // interpolation=...>" matches "Ambient".
        const size_t next = FindNextTag(text.substr(pos), name, &tagStart);
        // With no "/Material" left the walk returns the file end, where the search for any later
        // track starts.
        if (next == 0) return text.size();
        tagStart += pos;
        pos += next;
        if (name == "/Material") return pos;
        if (name == "Ambient") ReadFrames(text, tagStart, name, track.ambient);
        if (name == "Diffuse") ReadFrames(text, tagStart, name, track.diffuse);
        if (name == "Specular") ReadFrames(text, tagStart, name, track.specular);
        if (name == "Emissive") ReadFrames(text, tagStart, name, track.emissive);
        if (name == "Shininess") ReadFrames(text, tagStart, name, track.shininess);
        if (name == "Texture") ReadTextureTrack(text, tagStart, textures, track);
    }
}

}  // namespace

ModelResult ReadMaterialAnimation(std::string_view text, std::string_view source,
                                  std::vector<std::string>& textures, MaterialAnimation& animation) {
    const auto header =
        ReadAnimationHeader(text, source, "<Animation", "material", animation.name, animation.duration);
    if (!header) return MissingElement(source, "<Animation");
    if (header->tracks == 0) return ModelResult::Ok;

    CollectTexturePaths(text, textures);
    size_t pos = header->tagEnd;
    for (int i = 0; i < header->tracks; ++i) {
        if (!FindElement(text, "<Material", pos)) {
            ReportDamage(source, platform::Format("only %d of %d <Material> tracks", i, header->tracks));
            return ModelResult::Malformed;
        }
        // One track is added for each "<Material" found, so on failure the tracks already read
        // stay in `animation`.
        pos = ReadTrack(text, pos, textures, animation.tracks.emplace_back());
    }
    return ModelResult::Ok;
}

}  // namespace render
