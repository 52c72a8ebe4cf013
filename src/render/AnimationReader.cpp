#include "platform/sys/Log.h"
#include "render/Keywords.h"
#include "render/ModelReaders.h"
#include "render/ReaderSupport.h"

namespace render {

namespace {

// An interpolation word, then keys up to `closing`: each the key element's name, its
// attribute name, the frame, the value and the key's closing element. Stops early (false)
// when `readKeyValue` finds the value cannot be there.
template <class Value, class ReadKeyValue>
bool ReadKeys(Tokenizer& tokens, std::string_view closing, Channel<Value>& channel, ReadKeyValue readKeyValue) {
    tokens.Skip();
    channel.interpolation = FromKeyword(kInterpolationWords, tokens.Next());
    for (std::string_view token = tokens.Next(); token != closing && !token.empty(); token = tokens.Next()) {
        Keyframe<Value>& key = channel.keys.emplace_back();
        tokens.Skip();
        key.frame = static_cast<uint32_t>(tokens.NextInt());
        if (!readKeyValue(key.value)) return false;
        tokens.Skip();
    }
    return true;
}

template <class Value>
void ReadMotionKeys(Tokenizer& tokens, std::string_view closing, Channel<Value>& channel) {
    ReadKeys(tokens, closing, channel, [&](Value& value) {
        ReadValue(tokens, value);
        return true;
    });
}

// A morph key holds `elements` values. Each key must fit in the rest of the file, so a
// damaged count cannot make every one of many short keys claim that much memory.
template <class Element>
bool ReadMorphKeys(Tokenizer& tokens, std::string_view source, std::string_view closing, long long elements,
                   Channel<std::vector<Element>>& channel) {
    const bool read = ReadKeys(tokens, closing, channel, [&](std::vector<Element>& values) {
        if (!CountFits(elements, kNumbersPer<Element>, tokens.Remaining())) return false;
        ReadValues(tokens, static_cast<size_t>(elements), values);
        return true;
    });
    if (!read) ReportDamage(source, platform::Format("a morph key of %lld values cannot be right", elements));
    return read;
}

// "<Position count=n interpolation=...>": keys of n values, one per vertex.
template <class Element>
bool ReadMorphChannel(Tokenizer& tokens, std::string_view source, std::string_view closing,
                      MorphChannel<Element>& morph) {
    tokens.Skip();
    morph.vertexCount = tokens.NextInt();
    return ReadMorphKeys(tokens, source, closing, morph.vertexCount, morph.channel);
}

// "<TexCoord set=s dimension=d count=n interpolation=...>": keys of n times d reals.
bool ReadMorphTexCoords(Tokenizer& tokens, std::string_view source, MorphTrack& track) {
    MorphTexCoordChannel& texCoords = track.texCoords.emplace_back();
    tokens.Skip();
    texCoords.set = tokens.NextInt();
    tokens.Skip();
    texCoords.dimension = tokens.NextInt();
    tokens.Skip();
    texCoords.data.vertexCount = tokens.NextInt();
    if (texCoords.dimension < 0) {
        ReportDamage(source, platform::Format("morph coordinates of dimension %d", texCoords.dimension));
        return false;
    }
    const long long values = static_cast<long long>(texCoords.data.vertexCount) * texCoords.dimension;
    return ReadMorphKeys(tokens, source, "/TexCoord", values, texCoords.data.channel);
}

// Tracks after the opening element: the first track element's name is dropped; each track
// is its id and channel elements up to `trackClosing`, followed by one more token (the
// next track's element name, or the animation's closing).
template <class Track, class ReadChannel>
bool ReadTracks(std::string_view body, std::string_view source, int trackCount, std::string_view trackClosing,
                std::vector<Track>& tracks, int Track::*id, ReadChannel readChannel) {
    Tokenizer tokens(body, kDelimitersB);
    tokens.Skip();
    for (int i = 0; i < trackCount; ++i) {
        if (tokens.AtEnd()) {
            ReportDamage(source, platform::Format("the file ends after %d of %d tracks", i, trackCount));
            return true;
        }
        Track& track = tracks.emplace_back();
        tokens.Skip();
        track.*id = tokens.NextInt();
        for (std::string_view token = tokens.Next(); token != trackClosing && !token.empty(); token = tokens.Next()) {
            if (!readChannel(tokens, token, track)) return false;
        }
        tokens.Skip();
    }
    return true;
}

}  // namespace

ModelResult ReadMotion(std::string_view text, std::string_view source, float frameRate, ModelMotion& motion) {
    const auto header = ReadAnimationHeader(text, source, "<Motion", "node", motion.name, motion.duration);
    if (!header) return MissingElement(source, "<Motion");
    motion.frameRate = frameRate;
    ReadTracks(text.substr(header->tagEnd), source, header->tracks, "/Node", motion.tracks, &MotionTrack::node,
               [](Tokenizer& tokens, std::string_view token, MotionTrack& track) {
                   if (token == "Scale") ReadMotionKeys(tokens, "/Scale", track.scale);
                   if (token == "Rotate") ReadMotionKeys(tokens, "/Rotate", track.rotation);
                   if (token == "Translate") ReadMotionKeys(tokens, "/Translate", track.translation);
                   return true;
               });
    return ModelResult::Ok;
}

ModelResult ReadMorph(std::string_view text, std::string_view source, ModelMorph& morph) {
    const auto header = ReadAnimationHeader(text, source, "<Morph", "mesh", morph.name, morph.duration);
    if (!header) return MissingElement(source, "<Morph");
    const bool read = ReadTracks(text.substr(header->tagEnd), source, header->tracks, "/Mesh", morph.tracks, &MorphTrack::mesh,
                                 [source](Tokenizer& tokens, std::string_view token, MorphTrack& track) {
                                     if (token == "Position") {
                                         return ReadMorphChannel(tokens, source, "/Position", track.positions);
                                     }
                                     if (token == "Normal") {
                                         return ReadMorphChannel(tokens, source, "/Normal", track.normals);
                                     }
                                     if (token == "Color") return ReadMorphChannel(tokens, source, "/Color", track.colors);
                                     if (token == "TexCoord") return ReadMorphTexCoords(tokens, source, track);
                                     return true;
                                 });
    return read ? ModelResult::Ok : ModelResult::Malformed;
}

}  // namespace render
