#pragma once
// The value of an animation channel at a frame, the same rule for every channel of every
// kind: on a key, that key; before the first key, the first; after the last, the last;
// between two keys, by the channel's interpolation.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/ModelData.h"

namespace render {

// The model's own spherical blend from a (t = 0) toward b (t = 1): b's weight takes the
// sign of a · b, nearly equal rotations blend linearly, and the result is not renormalised.
math::Quat SphericalBlend(const math::Quat& a, const math::Quat& b, float t);

// t b + (1 - t) a in single precision; rotations blend spherically; arrays element by element.
inline float BlendKeys(float a, float b, float t) { return t * b + (1.0f - t) * a; }
inline math::Vec3 BlendKeys(const math::Vec3& a, const math::Vec3& b, float t) { return b * t + a * (1.0f - t); }
inline math::Quat BlendKeys(const math::Quat& a, const math::Quat& b, float t) { return SphericalBlend(a, b, t); }
inline ColorValue BlendKeys(const ColorValue& a, const ColorValue& b, float t) {
    return {BlendKeys(a.r, b.r, t), BlendKeys(a.g, b.g, t), BlendKeys(a.b, b.b, t), BlendKeys(a.a, b.a, t)};
}
template <class Element>
std::vector<Element> BlendKeys(const std::vector<Element>& a, const std::vector<Element>& b, float t) {
    std::vector<Element> blended(std::min(a.size(), b.size()));
    for (size_t i = 0; i < blended.size(); ++i) blended[i] = BlendKeys(a[i], b[i], t);
    return blended;
}

// Where a frame falls among keys in ascending frame order: on (or clamped to) the key
// `before` alone, or between `before` and `after` at `t` (0 < t < 1). No keys: neither.
template <class Value>
struct KeySpan {
    const Keyframe<Value>* before = nullptr;
    const Keyframe<Value>* after = nullptr;
    float t = 0;
};

template <class Value>
KeySpan<Value> LocateFrame(const std::vector<Keyframe<Value>>& keys, uint32_t frame) {
    if (keys.empty()) return {};
    const auto next = std::partition_point(keys.begin(), keys.end(),
                                           [frame](const Keyframe<Value>& key) { return key.frame < frame; });
    if (next == keys.end()) return {&keys.back()};
    if (next == keys.begin() || next->frame == frame) return {&*next};
    const Keyframe<Value>& before = *(next - 1);
    const float t = static_cast<float>(frame - before.frame) / static_cast<float>(next->frame - before.frame);
    return {&before, &*next, t};
}

// Sets `target` to the channel's value at `frame`. Between keys a step channel holds the
// earlier key and a Bezier channel (whose keys carry no tangents) leaves `target` as it was;
// a channel without keys never touches it.
template <class Value>
void SampleChannel(const Channel<Value>& channel, uint32_t frame, Value& target) {
    const KeySpan<Value> span = LocateFrame(channel.keys, frame);
    if (!span.before) return;
    if (!span.after) {
        target = span.before->value;
        return;
    }
    switch (channel.interpolation) {
        case Interpolation::Step: target = span.before->value; break;
        case Interpolation::Linear: target = BlendKeys(span.before->value, span.after->value, span.t); break;
        case Interpolation::Bezier: break;
    }
}

// A texture track shows the texture of the last key at or before the frame.
inline void SampleTextureTrack(const TextureTrack& track, uint32_t frame, int& texture) {
    const KeySpan<int> span = LocateFrame(track.keys, frame);
    if (span.before) texture = span.before->value;
}

}  // namespace render
