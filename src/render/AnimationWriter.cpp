/*
 * Turns a model's motion, morph and material animation records into indented markup text. Each
 * public writer fills an AnimationShape and passes WriteAnimation a lambda that writes the
 * channels of one track. WriteAnimation opens the root element with the name, track count and
 * duration, wraps each track in its element carrying the track's id, and returns the result of
 * MarkupWriter::Finish. Channels go through HasContent, so empty step channels are left out.
 * Values that do not fit, such as morph keys of the wrong length or texture indices outside the
 * list, are reported through MarkupWriter::Problem.
 */
#include "platform/sys/Log.h"
#include "render/Keywords.h"
#include "render/MarkupWriter.h"
#include "render/ModelWriters.h"

namespace render {

namespace {

// Narrows a container size to int for the %d formats and the count attributes.
int Count(size_t size) { return static_cast<int>(size); }

std::string Frame(uint32_t frame) { return std::to_string(frame); }

// A channel without keys is written only when its interpolation would otherwise be lost.
template <class Value>
bool HasContent(const Channel<Value>& channel) {
    // Only an empty channel with Step interpolation is dropped: an empty Linear channel is still
    // written, as an opening and closing element with no keys between them.
    return !channel.keys.empty() || channel.interpolation != Interpolation::Step;
}

std::string InterpolationAttribute(Interpolation interpolation) {
    // The interpolation is written as its keyword from kInterpolationWords, not as its number.
    return Attribute("interpolation", ToKeyword(kInterpolationWords, interpolation));
}

// "<Scale interpolation=...>" with one "<Key frame=f>values</Key>" line per key.
template <class Value, class KeyText>
void WriteKeys(MarkupWriter& writer, int depth, std::string_view element, const std::string& attributes,
               const Channel<Value>& channel, KeyText keyText) {
    // The channel element sits at `depth` and its keys one level deeper, so under a track at depth
    // 1 the keys land at depth 3.
    writer.Line(depth, "<" + std::string(element) + " " + attributes + ">");
    for (const Keyframe<Value>& key : channel.keys) {
        writer.Line(depth + 1, "<Key " + Attribute("frame", Frame(key.frame)) + ">" + keyText(key.value) + "</Key>");
    }
    writer.Line(depth, "</" + std::string(element) + ">");
}

// Motion channels sit at depth 2, inside the track element at depth 1, which is inside the root at
// depth 0.
template <class Value>
void WriteMotionChannel(MarkupWriter& writer, std::string_view element, const Channel<Value>& channel) {
    if (!HasContent(channel)) return;
    WriteKeys(writer, 2, element, InterpolationAttribute(channel.interpolation), channel,
              [](const Value& value) { return Numbers(value); });
}

// Every morph key must hold `values` entries.
template <class Element>
void WriteMorphKeys(MarkupWriter& writer, std::string_view element, const std::string& attributes,
                    const Channel<std::vector<Element>>& channel, size_t values) {
    // The lambda captures `writer` and `values` by reference and runs once per key while WriteKeys
    // loops.
    WriteKeys(writer, 2, element, attributes, channel, [&](const std::vector<Element>& keyValues) {
        // A key of the wrong length is only reported: it is still written with whatever entries it
        // holds.
        if (keyValues.size() != values) {
            writer.Problem(platform::Format("a %.*s key holds %d values where %d belong",
                                            static_cast<int>(element.size()), element.data(),
                                            Count(keyValues.size()), Count(values)));
        }
        std::string text;
        for (const Element& value : keyValues) {
            // Elements are joined by commas, with none before the first. How each element's own
            // numbers look is left to Numbers.
            if (!text.empty()) text += ',';
            text += Numbers(value);
        }
        return text;
    });
}

template <class Element>
void WriteMorphChannel(MarkupWriter& writer, std::string_view element, const MorphChannel<Element>& morph) {
    // A morph is skipped only when it has no vertices and no content, so a nonzero vertex count
    // with no keys still writes an empty element.
    if (morph.vertexCount == 0 && !HasContent(morph.channel)) return;
    // The count attribute is written as stored, while the expected length per key clamps a
    // negative count to 0.
    WriteMorphKeys(writer, element,
                   Attribute("count", morph.vertexCount) + " " + InterpolationAttribute(morph.channel.interpolation),
                   morph.channel, static_cast<size_t>(std::max(morph.vertexCount, 0)));
}

void WriteMorphTexCoords(MarkupWriter& writer, const MorphTexCoordChannel& texCoords) {
    const MorphChannel<float>& data = texCoords.data;
    // Unlike the other morph channels, texture coordinate sets are written even when empty. The
    // expected length per key is vertices times dimension: 4 vertices of 2-dimensional coordinates
    // give 8 values.
    WriteMorphKeys(writer, "TexCoord",
                   Attribute("set", texCoords.set) + " " + Attribute("dimension", texCoords.dimension) + " " +
                       Attribute("count", data.vertexCount) + " " + InterpolationAttribute(data.channel.interpolation),
                   data.channel, static_cast<size_t>(std::max(data.vertexCount, 0) * std::max(texCoords.dimension, 0)));
}

// "<Ambient interpolation=...>" with one "<Frame id=f>values</Frame>" line per key.
template <class Value>
void WriteFrames(MarkupWriter& writer, std::string_view element, const Channel<Value>& channel) {
    if (!HasContent(channel)) return;
    // Material channels use Frame elements with an id attribute, where motion and morph channels
    // use Key elements with a frame attribute.
    writer.Line(2, "<" + std::string(element) + " " + InterpolationAttribute(channel.interpolation) + ">");
    for (const Keyframe<Value>& key : channel.keys) {
        writer.Line(3, "<Frame " + Attribute("id", Frame(key.frame)) + ">" + Numbers(key.value) + "</Frame>");
    }
    writer.Line(2, "</" + std::string(element) + ">");
}

void WriteTextureTrack(MarkupWriter& writer, const TextureTrack& track, const std::vector<std::string>& textures) {
    // Every texture track is written, even one with no keys.
    writer.Line(2, "<Texture " + Attribute("order", track.order) + ">");
    for (const Keyframe<int>& key : track.keys) {
        // A key must index into `textures`. An out-of-range key is reported and left out, and the
        // remaining keys are still written.
        if (key.value < 0 || key.value >= Count(textures.size())) {
            writer.Problem(platform::Format("texture %d is not in the texture list", key.value));
            continue;
        }
        writer.Line(3, "<Frame " + Attribute("id", Frame(key.frame)) + ">" +
                           writer.Value("the texture path", textures[key.value]) + "</Frame>");
    }
    writer.Line(2, "</Texture>");
}

// An animation file: the opening element ReadAnimationHeader reads, then each track as
// its element with the track's id around the channels `writeChannels` writes.
struct AnimationShape {
    std::string_view element;         // "Motion"
    std::string_view trackAttribute;  // "node": the number of tracks
    std::string_view trackElement;    // "Node"
};

// `id` is a pointer to the member that holds a track's id, so one template serves motion, morph
// and material tracks.
template <class Animation, class Track, class WriteChannels>
std::optional<std::string> WriteAnimation(const AnimationShape& shape, const Animation& animation, int Track::*id,
                                          WriteChannels writeChannels) {
    const std::string element(shape.element);
    const std::string trackElement(shape.trackElement);
    MarkupWriter writer(element + " " + animation.name);
    // The track attribute carries the number of tracks, not an id.
    writer.Line(0, "<" + element + " " + Attribute("name", writer.Value("the name", animation.name)) + " " +
                       Attribute(shape.trackAttribute, Count(animation.tracks.size())) + " " +
                       Attribute("duration", animation.duration) + ">");
    for (const Track& track : animation.tracks) {
        writer.Line(1, "<" + trackElement + " " + Attribute("id", track.*id) + ">");
        writeChannels(writer, track);
        writer.Line(1, "</" + trackElement + ">");
    }
    writer.Line(0, "</" + element + ">");
    return writer.Finish();
}

}  // namespace

std::optional<std::string> WriteMotionText(const ModelMotion& motion) {
    // Channels are written in a fixed order: Scale, Rotate, Translate.
    return WriteAnimation({"Motion", "node", "Node"}, motion, &MotionTrack::node,
                          [](MarkupWriter& writer, const MotionTrack& track) {
                              WriteMotionChannel(writer, "Scale", track.scale);
                              WriteMotionChannel(writer, "Rotate", track.rotation);
                              WriteMotionChannel(writer, "Translate", track.translation);
                          });
}

std::optional<std::string> WriteMorphText(const ModelMorph& morph) {
    return WriteAnimation({"Morph", "mesh", "Mesh"}, morph, &MorphTrack::mesh,
                          [](MarkupWriter& writer, const MorphTrack& track) {
                              WriteMorphChannel(writer, "Position", track.positions);
                              WriteMorphChannel(writer, "Normal", track.normals);
                              WriteMorphChannel(writer, "Color", track.colors);
                              for (const MorphTexCoordChannel& texCoords : track.texCoords) {
                                  WriteMorphTexCoords(writer, texCoords);
                              }
                          });
}

std::optional<std::string> WriteMaterialAnimationText(const MaterialAnimation& animation,
                                                      const std::vector<std::string>& textures) {
    // The texture list turns a track's texture indices into paths. It is captured by reference,
    // which is sound because the lambda runs only inside this call.
    return WriteAnimation({"Animation", "material", "Material"}, animation, &MaterialTrack::material,
                          [&textures](MarkupWriter& writer, const MaterialTrack& track) {
                              WriteFrames(writer, "Ambient", track.ambient);
                              WriteFrames(writer, "Diffuse", track.diffuse);
                              WriteFrames(writer, "Specular", track.specular);
                              WriteFrames(writer, "Emissive", track.emissive);
                              WriteFrames(writer, "Shininess", track.shininess);
                              for (const TextureTrack& texture : track.textures) {
                                  WriteTextureTrack(writer, texture, textures);
                              }
                          });
}

}  // namespace render
