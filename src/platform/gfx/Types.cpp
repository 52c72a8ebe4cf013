/*
 * Conversions and size tables for the graphics types: colour words to floats and back, vertex
 * counts per draw, vertex element sizes, and the row layout of texture formats.
 */
#include "platform/gfx/Types.h"

#include <algorithm>
#include <cmath>

namespace gfx {

ColorValue ToColorValue(Color color) {
    return {ColorRed(color) / 255.0f, ColorGreen(color) / 255.0f, ColorBlue(color) / 255.0f,
            ColorAlpha(color) / 255.0f};
}

static uint32_t ToByte(float channel) {
    return static_cast<uint32_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

Color ToColor(const ColorValue& value) {
    return ColorArgb(ToByte(value.a), ToByte(value.r), ToByte(value.g), ToByte(value.b));
}

uint32_t VertexCountOf(PrimitiveType type, uint32_t primitiveCount) {
    // Zero primitives read nothing; without this check a strip or fan would report 2 vertices and
    // a line strip 1.
    if (primitiveCount == 0) {
        return 0;
    }
    switch (type) {
    case PrimitiveType::PointList: return primitiveCount;
    case PrimitiveType::LineList: return primitiveCount * 2;
    case PrimitiveType::LineStrip: return primitiveCount + 1;
    case PrimitiveType::TriangleList: return primitiveCount * 3;
    // Strips and fans share vertices: 2 triangles take 4 vertices this way, but 6 as a list.
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: return primitiveCount + 2;
    }
    return 0;
}

uint32_t DeclTypeSize(DeclType type) {
    switch (type) {
    case DeclType::Float1: return 4;
    case DeclType::Float2: return 8;
    case DeclType::Float3: return 12;
    case DeclType::Float4: return 16;
    case DeclType::D3dColor:
    case DeclType::UByte4:
    case DeclType::UByte4N:
    case DeclType::Short2:
    case DeclType::Short2N:
    case DeclType::UShort2N:
    case DeclType::UDec3:
    case DeclType::Dec3N:
    case DeclType::Float16x2: return 4;
    case DeclType::Short4:
    case DeclType::Short4N:
    case DeclType::UShort4N:
    case DeclType::Float16x4: return 8;
    case DeclType::Unused: return 0;
    }
    return 0;
}

bool IsCompressed(Format format) {
    return format == Format::Dxt1 || format == Format::Dxt3 || format == Format::Dxt5;
}

static uint32_t BytesPerPixel(Format format) {
    switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::D24S8: return 4;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::A8L8: return 2;
    case Format::A8:
    case Format::L8: return 1;
    // Unknown gives 0 and so a row pitch of 0; DXT formats never get here because RowPitch handles
    // them first.
    default: return 0;
    }
}

uint32_t RowPitch(Format format, uint32_t width) {
    if (IsCompressed(format)) {
        // A 4x4 block takes 8 bytes in DXT1 and 16 in DXT3 or DXT5. Width rounds up to whole
        // blocks, with at least one, so a 5-pixel DXT1 row is 2 blocks (16 bytes) and a 1-pixel
        // mip is still one block.
        const uint32_t blockBytes = format == Format::Dxt1 ? 8 : 16;
        return std::max(1u, (width + 3) / 4) * blockBytes;
    }
    return width * BytesPerPixel(format);
}

uint32_t RowCount(Format format, uint32_t height) {
    // Height rounds up to whole block rows, at least one, in the same way.
    return IsCompressed(format) ? std::max(1u, (height + 3) / 4) : height;
}

const char* FormatName(Format format) {
    switch (format) {
    case Format::Unknown: return "UNKNOWN";
    case Format::A8R8G8B8: return "A8R8G8B8";
    case Format::X8R8G8B8: return "X8R8G8B8";
    case Format::R5G6B5: return "R5G6B5";
    case Format::X1R5G5B5: return "X1R5G5B5";
    case Format::A1R5G5B5: return "A1R5G5B5";
    case Format::A4R4G4B4: return "A4R4G4B4";
    case Format::A8: return "A8";
    case Format::L8: return "L8";
    case Format::A8L8: return "A8L8";
    case Format::D24S8: return "D24S8";
    case Format::Dxt1: return "DXT1";
    case Format::Dxt3: return "DXT3";
    case Format::Dxt5: return "DXT5";
    }
    return "?";
}

}  // namespace gfx
