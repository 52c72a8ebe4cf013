/*
 * Reads a model's materials from its text. Once the model header has confirmed the announced
 * count, every texture path in the rest of the text goes into the shared texture list, so each
 * layer can name its texture by index. Each material is then read between its "<Material" and the
 * next "</Material>". Colours, shininess, layers and shader are searched in that order, and each
 * search starts where the previous element was found.
 */
#include <algorithm>

#include "platform/sys/Log.h"
#include "render/Keywords.h"
#include "render/ModelReaders.h"
#include "render/ReaderSupport.h"

namespace render {

namespace {

constexpr size_t npos = std::string_view::npos;

// Every "<Texture" after `from`, visited from each "</Texture>" to the next "<Texture".
template <class Visit>
void ForEachTextureElement(std::string_view text, size_t from, Visit visit) {
    // The next search starts at the closing tag. That tag does not match "<Texture", because its
    // slash comes first. An element with no closing tag is visited and then ends the walk.
    for (size_t pos = text.find("<Texture", from); pos != npos; pos = text.find("<Texture", pos)) {
        visit(text.substr(pos));
        pos = text.find("</Texture>", pos);
        if (pos == npos) return;
    }
}

// Texture paths in order of first appearance; paths already listed are not added again.
void CollectTexturePaths(std::string_view text, size_t from, std::vector<std::string>& textures) {
    ForEachTextureElement(text, from, [&](std::string_view element) {
        std::string path;
        ReadStringAttribute(element, "<Texture", "path", path);
        if (!path.empty()) AddTexture(textures, path);
    });
}

uint32_t CoordinateSource(std::string_view word) {
    if (const auto* generated = FindKeyword(kCoordinateSourceWords, word)) return generated->value;
    // Not a keyword, so it is read as a number, with negative values raised to 0 ("-2" gives 0).
    return static_cast<uint32_t>(std::max(0, ToInt(word)));
}

MaterialTexture ReadLayer(std::string_view element, const std::vector<std::string>& textures) {
    MaterialTexture layer;
    std::string value;
    ReadStringAttribute(element, "<Texture", "path", value);
    layer.texture = TextureIndex(textures, value);
    // The string is cleared before each read, so each attribute starts from empty rather than from
    // the previous attribute's text.
    value.clear();
    ReadStringAttribute(element, "<Texture", "repeatU", value);
    layer.addressU = FromKeyword(kAddressModeWords, value);
    value.clear();
    ReadStringAttribute(element, "<Texture", "repeatV", value);
    layer.addressV = FromKeyword(kAddressModeWords, value);
    value.clear();
    ReadStringAttribute(element, "<Texture", "coordinate", value);
    layer.coordinateSource = CoordinateSource(value);
    return layer;
}

// A colour element such as "<Ambient>0.5,0.5,0.5,1</Ambient>" found after `pos` and before
// the material's end; `pos` moves to it.
void ReadColor(std::string_view text, std::string_view name, size_t end, size_t& pos, ColorValue& color) {
    const std::string open = "<" + std::string(name) + ">";
    size_t at = pos;
    // If the colour is absent, or is only found past this material's end, the colour keeps its
    // value and pos stays where it was.
    if (!FindElement(text, open, at) || at >= end) return;
    const std::string pattern = open + "%f,%f,%f,%f</" + std::string(name) + ">";
    ScanPattern(text.substr(at), pattern, {&color.r, &color.g, &color.b, &color.a});
    // Because pos moves, each later colour is only looked for after this one. The colours must
    // therefore appear as Ambient, Diffuse, Specular, Emissive, and one written before its
    // predecessor is not found.
    pos = at;
}

void ReadMaterial(std::string_view text, std::string_view source, size_t start, size_t end,
                  const std::vector<std::string>& textures, ModelMaterial& material) {
    const std::string_view element = text.substr(start);
    ScanPattern(element, "<Material id=\"%d\"", {&material.id});
    ReadStringAttribute(element, "Material", "name", material.name);
    std::string shading;
    ReadStringAttribute(element, "Material", "shading", shading);
    // Only the exact upper-case word FLAT gives flat shading; any other value, or none, does not.
    material.flat = shading == "FLAT";

    size_t pos = start;
    ReadColor(text, "Ambient", end, pos, material.ambient);
    ReadColor(text, "Diffuse", end, pos, material.diffuse);
    ReadColor(text, "Specular", end, pos, material.specular);
    ReadColor(text, "Emissive", end, pos, material.emissive);
    if (size_t at = pos; FindElement(text, "<Shininess>", at) && at < end) {
        ScanPattern(text.substr(at), "<Shininess>%f</Shininess>", {&material.shininess});
        pos = at;
    }

    // Layers are the "<Texture" elements from the last element read up to the material's end.
    // Searching from at + 1 steps past the layer just read.
    for (size_t at = text.find("<Texture", pos); at < end; at = text.find("<Texture", at + 1)) {
        // At kStages layers the rest are reported once and not read.
        if (material.layers.size() == kStages) {
            ReportDamage(source, platform::Format("material %d has more than %d texture layers; the rest are left out",
                                                  material.id, kStages));
            break;
        }
        material.layers.push_back(ReadLayer(text.substr(at), textures));
        pos = at;
    }

    if (size_t at = pos; FindElement(text, "<Shader", at) && at < end) {
        ReadIntAttribute(text.substr(at), "<Shader", "vertex", material.vertexShader);
        ReadIntAttribute(text.substr(at), "<Shader", "pixel", material.pixelShader);
    }
}

}  // namespace

ModelResult ReadMaterials(std::string_view text, std::string_view source, int materialCount,
                          std::vector<std::string>& textures, std::vector<ModelMaterial>& materials) {
    size_t pos = 0;
    const ModelResult header =
        CheckAnnouncedCount(text, source, "<Model", "material", "materials", materialCount, pos);
    if (header != ModelResult::Ok) return header;

    // Every material starts from a default value, so any element it lacks keeps its default.
    materials.assign(static_cast<size_t>(materialCount), ModelMaterial{});
    // Paths are gathered from all remaining materials before any layer is read, so TextureIndex
    // can find every path a layer names.
    CollectTexturePaths(text, pos, textures);
    for (ModelMaterial& material : materials) {
        // Without this step FindElement would return the same "<Material" again.
        pos += 1;  // past the element read last
        if (!FindElement(text, "<Material", pos)) {
            ReportDamage(source, platform::Format("only %d of %d <Material> elements",
                                                  static_cast<int>(&material - materials.data()), materialCount));
            return ModelResult::Malformed;
        }
        const size_t close = text.find("</Material>", pos);
        ReadMaterial(text, source, pos, close == npos ? text.size() : close, textures, material);
    }
    return ModelResult::Ok;
}

}  // namespace render
