/*
 * Expands a Direct3D flexible-vertex-format bit set into vertex elements on stream 0 at packed
 * offsets, in the order position, blend weights, normal, point size, diffuse, specular and texture
 * coordinates. FvfStride sums the sizes of those elements.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gfx/Device.h"

namespace gfx {

namespace {

constexpr uint32_t kPositionMask = 0x400E;
constexpr uint32_t kXyzw = 0x4002;
constexpr uint32_t kXyzB1 = 0x006;
constexpr uint32_t kXyzB5 = 0x00E;
constexpr uint32_t kTexCountMask = 0xF00;

DeclType FloatType(uint32_t floats) {
    switch (floats) {
    case 1: return DeclType::Float1;
    case 2: return DeclType::Float2;
    case 3: return DeclType::Float3;
    default: return DeclType::Float4;
    }
}

// Floats in texture-coordinate set `set` (the two format bits per set: 0 two, 1 three, 2 four,
// 3 one).
uint32_t TexCoordFloats(uint32_t fvf, uint32_t set) {
    // For example, set 1 reads bits 18 and 19; a value of 1 there means three floats, which gives
    // a Float3 coordinate.
    static constexpr uint32_t kFloats[4] = {2, 3, 4, 1};
    return kFloats[(fvf >> (set * 2 + 16)) & 3];
}

}  // namespace

std::vector<VertexElement> ElementsFromFvf(uint32_t fvf) {
    std::vector<VertexElement> elements;
    uint16_t offset = 0;
    auto add = [&](DeclType type, DeclUsage usage, uint8_t usageIndex) {
        elements.push_back({0, offset, type, 0, usage, usageIndex});
        offset = static_cast<uint16_t>(offset + DeclTypeSize(type));
    };
    // A position field that matches none of these adds no position element, and the remaining
    // parts are still laid out from offset 0.
    const uint32_t position = fvf & kPositionMask;
    if (position == Fvf::Xyz) {
        add(DeclType::Float3, DeclUsage::Position, 0);
    } else if (position == Fvf::XyzRhw) {
        add(DeclType::Float4, DeclUsage::PositionT, 0);
    } else if (position == kXyzw) {
        add(DeclType::Float4, DeclUsage::Position, 0);
    } else if (position >= kXyzB1 && position <= kXyzB5) {
        // Weights count in steps of two from Fvf::XyzRhw, so kXyzB1 to kXyzB5 give one to five
        // weights.
        const uint32_t weights = (position - Fvf::XyzRhw) / 2;
        add(DeclType::Float3, DeclUsage::Position, 0);
        add(FloatType(weights), DeclUsage::BlendWeight, 0);
        // Five weights do not fit in one element: FloatType(5) falls through to Float4, and the
        // fifth weight goes into a separate Float1 with usage index 1.
        if (weights > 4) {
            add(DeclType::Float1, DeclUsage::BlendWeight, 1);
        }
    }
    if (fvf & Fvf::Normal) {
        add(DeclType::Float3, DeclUsage::Normal, 0);
    }
    if (fvf & Fvf::PSize) {
        add(DeclType::Float1, DeclUsage::PointSize, 0);
    }
    if (fvf & Fvf::Diffuse) {
        add(DeclType::D3dColor, DeclUsage::Color, 0);
    }
    if (fvf & Fvf::Specular) {
        add(DeclType::D3dColor, DeclUsage::Color, 1);
    }
    // Coordinate sets beyond kMaxTextureStages are dropped, so the count never exceeds the number
    // of stages.
    const uint32_t sets = std::min<uint32_t>((fvf & kTexCountMask) >> Fvf::TexCountShift, kMaxTextureStages);
    for (uint32_t set = 0; set < sets; ++set) {
        add(FloatType(TexCoordFloats(fvf, set)), DeclUsage::TexCoord, static_cast<uint8_t>(set));
    }
    return elements;
}

uint32_t FvfStride(uint32_t fvf) {
    uint32_t stride = 0;
    for (const VertexElement& element : ElementsFromFvf(fvf)) {
        stride += DeclTypeSize(element.type);
    }
    return stride;
}

}  // namespace gfx
