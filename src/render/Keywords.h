/*
 * Each kind of value gets a constexpr array of word and value pairs, and the templates take such
 * an array by reference so its length is deduced. Every lookup walks the array from the start, so
 * in either direction the first matching entry wins.
 */
#pragma once
// The words model files use for enumerated values. One table per value kind serves the
// readers (word to value, exact and case-sensitive, with the kind's fallback for any other
// word) and the writers (value to word). The first entry of each table is the fallback and
// the word the writers use for it.
#include <cstddef>
#include <string_view>

#include "render/ModelData.h"

namespace render {

// The word is a view of a string literal, so it stays valid for the whole run.
template <class Value>
struct Keyword {
    std::string_view word;
    Value value;
};

// Returns a pointer into the table itself, or null when no word is equal; case counts, so "add"
// does not find "ADD".
template <class Value, size_t N>
const Keyword<Value>* FindKeyword(const Keyword<Value> (&table)[N], std::string_view word) {
    for (const Keyword<Value>& entry : table) {
        if (entry.word == word) return &entry;
    }
    return nullptr;
}

// An empty word, as a missing attribute leaves it, also gets the fallback:
// FromKeyword(kInterpolationWords, "") is Interpolation::Step.
template <class Value, size_t N>
Value FromKeyword(const Keyword<Value> (&table)[N], std::string_view word) {
    const Keyword<Value>* entry = FindKeyword(table, word);
    return entry ? entry->value : table[0].value;
}

// A value missing from the table writes the fallback word, so it reads back as the fallback value.
template <class Value, size_t N>
std::string_view ToKeyword(const Keyword<Value> (&table)[N], Value value) {
    for (const Keyword<Value>& entry : table) {
        if (entry.value == value) return entry.word;
    }
    return table[0].word;
}

inline constexpr Keyword<PrimitiveType> kPrimitiveTypeWords[] = {
    {"TRIANGLELIST", PrimitiveType::TriangleList}, {"POINTLIST", PrimitiveType::PointList},
    {"LINELIST", PrimitiveType::LineList},         {"LINESTRIP", PrimitiveType::LineStrip},
    {"TRIANGLESTRIP", PrimitiveType::TriangleStrip}, {"TRIANGLEFAN", PrimitiveType::TriangleFan},
};

inline constexpr Keyword<Interpolation> kInterpolationWords[] = {
    {"STEP", Interpolation::Step}, {"LINEAR", Interpolation::Linear}, {"BEZIER", Interpolation::Bezier}};

inline constexpr Keyword<NodeObject> kNodeObjectWords[] = {
    {"NONE", NodeObject::None}, {"MESH", NodeObject::Mesh}, {"BONE", NodeObject::Bone}};

// Unlike the other tables these words are in mixed case, and the match is exact, so "maya" reads
// as ModelEditor::Other.
inline constexpr Keyword<ModelEditor> kEditorWords[] = {
    {"Other", ModelEditor::Other},
    {"3DStudioMax", ModelEditor::Max},
    {"SoftImageXSI", ModelEditor::SoftImage},
    {"Maya", ModelEditor::Maya},
};

inline constexpr Keyword<AddressMode> kAddressModeWords[] = {
    {"WRAP", AddressMode::Wrap},     {"MIRROR", AddressMode::Mirror},         {"CLAMP", AddressMode::Clamp},
    {"BORDER", AddressMode::Border}, {"MIRRORONCE", AddressMode::MirrorOnce},
};

// Generated texture coordinates (no fallback: any other word is a coordinate set number).
inline constexpr Keyword<uint32_t> kCoordinateSourceWords[] = {
    {"NORMAL", gfx::TexCoordGen::CameraSpaceNormal},
    {"POSITION", gfx::TexCoordGen::CameraSpacePosition},
    {"REFLECTION", gfx::TexCoordGen::CameraSpaceReflectionVector},
    {"SPHERE", gfx::TexCoordGen::SphereMap},
};

// NORMAL also names a generated coordinate source; the tables are separate, so the word means
// whichever kind is being read.
inline constexpr Keyword<StageType> kStageTypeWords[] = {
    {"NORMAL", StageType::Normal},
    {"SHADOW", StageType::Shadow},
    {"SCREEN", StageType::Screen},
    {"ENVIRONMENT", StageType::Environment},
};

// ADD and SUB are also blend operations; each table is searched on its own.
inline constexpr Keyword<StageOp> kStageOpWords[] = {
    {"DISABLE", StageOp::Disable},     {"TEXTURE", StageOp::Texture}, {"CURRENT", StageOp::Current},
    {"MODULATE", StageOp::Modulate},   {"MODULATE2X", StageOp::Modulate2x}, {"ADD", StageOp::Add},
    {"SUB", StageOp::Sub},             {"BUMP", StageOp::Bump},       {"DOT3", StageOp::Dot3},
};

inline constexpr Keyword<BlendOp> kBlendOpWords[] = {
    {"NONE", BlendOp::None}, {"ADD", BlendOp::Add}, {"SUB", BlendOp::Sub},
    {"REVSUB", BlendOp::RevSub}, {"MIN", BlendOp::Min}, {"MAX", BlendOp::Max},
};

// The file words shorten DEST to DST and CONSTANT to CONST; ZERO is the fallback for any unknown
// factor.
inline constexpr Keyword<BlendFactor> kBlendFactorWords[] = {
    {"ZERO", BlendFactor::Zero},
    {"ONE", BlendFactor::One},
    {"SRCCOLOR", BlendFactor::SrcColor},
    {"INVSRCCOLOR", BlendFactor::InvSrcColor},
    {"SRCALPHA", BlendFactor::SrcAlpha},
    {"INVSRCALPHA", BlendFactor::InvSrcAlpha},
    {"DSTALPHA", BlendFactor::DestAlpha},
    {"INVDSTALPHA", BlendFactor::InvDestAlpha},
    {"DSTCOLOR", BlendFactor::DestColor},
    {"INVDSTCOLOR", BlendFactor::InvDestColor},
    {"CONST", BlendFactor::Constant},
    {"INVCONST", BlendFactor::InvConstant},
};

}  // namespace render
