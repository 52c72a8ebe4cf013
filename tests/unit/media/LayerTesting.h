#pragma once
// What the full-screen layers (the fade, the picture sequences) leave in a recorded draw.
#include <gtest/gtest.h>

#include <cstring>

#include "media/Fade.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/math/Matrix.h"

namespace media_test {

inline LayerQuad QuadIn(const gfx::VertexBuffer& buffer) {
    LayerQuad quad;
    EXPECT_EQ(buffer.Size(), sizeof(quad));
    std::memcpy(quad.data(), buffer.Contents().data(), sizeof(quad));
    return quad;
}

// A fan of two triangles drawn through the 2D camera with the layer states: no lighting,
// source-alpha blending, no depth test or writes.
inline void ExpectLayerDraw(const gfx::RecordedCall& draw) {
    using gfx::RenderState;
    EXPECT_EQ(draw.type, gfx::PrimitiveType::TriangleFan);
    EXPECT_EQ(draw.primitiveCount, 2u);
    const gfx::DeviceState& state = *draw.state;
    EXPECT_EQ(state.Get(RenderState::Lighting), 0u);
    EXPECT_EQ(state.Get(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(state.Get(RenderState::SrcBlend), static_cast<uint32_t>(gfx::Blend::SrcAlpha));
    EXPECT_EQ(state.Get(RenderState::DestBlend), static_cast<uint32_t>(gfx::Blend::InvSrcAlpha));
    EXPECT_EQ(state.Get(RenderState::ZEnable), 0u);
    EXPECT_EQ(state.Get(RenderState::ZWriteEnable), 0u);
    EXPECT_EQ(state.view, math::Identity());
    EXPECT_EQ(state.projection, math::OrthoLH(1024, 768, 0, 1));
}

}  // namespace media_test
