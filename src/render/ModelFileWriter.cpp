/*
 * Turns model records into the markup text of the model file and of the hierarchy, material and
 * shader files. Each writer builds its lines through one MarkupWriter named after its file. It
 * records values the format cannot carry with Problem instead of stopping at once, and returns
 * whatever Finish gives. Helpers in the unnamed namespace write the repeated parts: child id
 * lists, matrices, texture layers and shaders. A shader is written as the difference from the
 * defaults that DefaultShader derives from the material at the same index.
 */
#include "platform/sys/Log.h"
#include "render/Keywords.h"
#include "render/MarkupWriter.h"
#include "render/ModelReaders.h"
#include "render/ModelWriters.h"

namespace render {

namespace {

// Narrows a container size to the int that the Attribute and Format calls here take.
int Count(size_t size) { return static_cast<int>(size); }

std::string_view TrueFalse(bool value) { return value ? "TRUE" : "FALSE"; }

// The ids of a node's children, following first child and next sibling.
std::vector<int> ChildIds(const std::vector<ModelNode>& nodes, const ModelNode& node, MarkupWriter& writer) {
    // Ids are 1-based, so child k lives at nodes[k - 1] and 0 ends the list. Each id is checked
    // before it is used as an index. The length check stops a sibling cycle, because a list longer
    // than the node count must repeat: with three nodes where 2 and 3 name each other, the list
    // reaches 2, 3, 2, and the next step records the problem and returns what was gathered.
    std::vector<int> children;
    for (int child = node.firstChild; child != 0; child = nodes[child - 1].nextSibling) {
        if (child < 1 || child > Count(nodes.size()) || children.size() == nodes.size()) {
            writer.Problem(platform::Format("the children of node %d do not form a list of nodes", node.id));
            break;
        }
        children.push_back(child);
    }
    return children;
}

// Writes one line of numbers per row of the matrix, each at the given depth.
void WriteMatrix(MarkupWriter& writer, int depth, const math::Matrix& matrix) {
    for (const auto& row : matrix.m) writer.Line(depth, Numbers(row));
}

// A source listed in kCoordinateSourceWords is written as its word; any other value falls back to
// its decimal digits.
std::string CoordinateWord(uint32_t source) {
    for (const auto& entry : kCoordinateSourceWords) {
        if (entry.value == source) return std::string(entry.word);
    }
    return std::to_string(source);
}

void WriteLayer(MarkupWriter& writer, const MaterialTexture& layer, const std::vector<std::string>& textures) {
    // An index outside the texture list records the problem and writes no element for this layer,
    // so the check must come before textures is indexed.
    if (layer.texture < 0 || layer.texture >= Count(textures.size())) {
        writer.Problem(platform::Format("texture %d is not in the texture list", layer.texture));
        return;
    }
    writer.Line(2, "<Texture " + Attribute("path", writer.Value("the texture path", textures[layer.texture])) + " " +
                       Attribute("repeatU", ToKeyword(kAddressModeWords, layer.addressU)) + " " +
                       Attribute("repeatV", ToKeyword(kAddressModeWords, layer.addressV)) + " " +
                       Attribute("coordinate", CoordinateWord(layer.coordinateSource)) + "></Texture>");
}

// A shader name is read as one token of the shader file.
bool IsShaderWord(std::string_view name) {
    // Rejects the empty name, the word multipass, and any name that holds a blank, comma, equals
    // sign, angle bracket, quote or line break, since any of these would break the single token.
    return !name.empty() && name != "multipass" && name.find_first_of(" ,=<>\t\n\r\"") == std::string_view::npos;
}

void WriteShader(MarkupWriter& writer, int id, const ModelShader& shader, const ModelShader& defaults) {
    // The id is the 1-based position that WriteShaderText passes in.
    std::string open = "<Shader " + Attribute("id", id);
    // The name is written only when it differs from the default, so a default name never goes
    // through the word check.
    if (shader.name != defaults.name) {
        if (!IsShaderWord(shader.name)) writer.Problem("the shader name \"" + shader.name + "\" is not one word");
        open += " " + Attribute("name", shader.name);
    }
    // Culling, depth test, depth update and lighting are stored as off-flags, so each is negated:
    // a shader without kShaderCullingOff writes culling as TRUE.
    open += " " + Attribute("multipass", TrueFalse(shader.flags & kShaderMultipass)) + " " +
            Attribute("culling", TrueFalse(!(shader.flags & kShaderCullingOff))) + " " +
            Attribute("fog", TrueFalse(shader.flags & kShaderFog)) + ">";
    writer.Line(1, open);
    writer.Line(2, "<Depth " + Attribute("test", TrueFalse(!(shader.flags & kShaderDepthTestOff))) + " " +
                       Attribute("update", TrueFalse(!(shader.flags & kShaderDepthWriteOff))) + "></Depth>");
    writer.Line(2, "<Light " + Attribute("lighting", TrueFalse(!(shader.flags & kShaderLightingOff))) + " " +
                       Attribute("specular", TrueFalse(shader.flags & kShaderSpecular)) + "></Light>");
    // Stages equal to the default stage of the same index are skipped, and each written stage
    // carries its index, so the file holds only what differs from DefaultShader.
    for (int i = 0; i < kStages; ++i) {
        const TextureStage& stage = shader.textureStages[i];
        if (stage == defaults.textureStages[i]) continue;
        writer.Line(2, "<Texture " + Attribute("stage", i) + " " + Attribute("type", ToKeyword(kStageTypeWords, stage.type)) +
                           " " + Attribute("color", ToKeyword(kStageOpWords, stage.color)) + " " +
                           Attribute("alpha", ToKeyword(kStageOpWords, stage.alpha)) + "></Texture>");
    }
    for (int i = 0; i < kStages; ++i) {
        const BlendStage& stage = shader.blendStages[i];
        if (stage == defaults.blendStages[i]) continue;
        writer.Line(2, "<Blend " + Attribute("stage", i) + " " + Attribute("operator", ToKeyword(kBlendOpWords, stage.op)) +
                           " " + Attribute("source", ToKeyword(kBlendFactorWords, stage.source)) + " " +
                           Attribute("destination", ToKeyword(kBlendFactorWords, stage.destination)) + " " +
                           Attribute("constant", Real(stage.constant)) + " " +
                           Attribute("test", TrueFalse(stage.alphaTest)) + " " +
                           Attribute("reference", stage.reference) + "></Blend>");
    }
    writer.Line(1, "</Shader>");
}

}  // namespace

std::optional<std::string> WriteModelFileText(const ModelData& model) {
    MarkupWriter writer("the model file of " + model.name);
    writer.Line(0, "<Model " + Attribute("name", writer.Value("the model name", model.name)) + " " +
                       Attribute("version", Real(model.version)) + ">");
    writer.Line(1, "<FrameInfo " + Attribute("rate", Real(model.frameRate)) + "></FrameInfo>");
    writer.Line(1, "<Render " + Attribute("node", Count(model.nodes.size())) + " " +
                       Attribute("mesh", Count(model.meshes.size())) + " " +
                       Attribute("material", Count(model.materials.size())) + "></Render>");
    writer.Line(1, "<Animation " + Attribute("motion", Count(model.motions.size())) + " " +
                       Attribute("morph", Count(model.morphs.size())) + " " +
                       Attribute("material", Count(model.materialAnimations.size())) + "></Animation>");
    // Only two axis words are written: rightHanded gives RIGHT, and anything else gives LEFT.
    writer.Line(1, "<Coordinate " + Attribute("axis", model.rightHanded ? "RIGHT" : "LEFT") + "></Coordinate>");
    writer.Line(1, "<Export " + Attribute("editor", ToKeyword(kEditorWords, model.editor)) + "></Export>");
    writer.Line(0, "</Model>");
    return writer.Finish();
}

std::optional<std::string> WriteHierarchyText(const std::vector<ModelNode>& nodes) {
    MarkupWriter writer("Hierarchy.hrc");
    writer.Line(0, "<Hierarchy " + Attribute("node", Count(nodes.size())) + ">");
    // The loop stops before the next node once any problem is recorded, but the node that recorded
    // it is still written, and the closing element follows either way.
    for (size_t i = 0; i < nodes.size() && !writer.HasProblem(); ++i) {
        const ModelNode& node = nodes[i];
        // Node i must carry the id i + 1, so the third node must be id 3. A mismatch is recorded,
        // but that node's line is still written.
        if (node.id != Count(i) + 1) writer.Problem(platform::Format("node %d has the id %d", Count(i) + 1, node.id));
        // parent and child come before the name, which could hold either word.
        writer.Line(1, "<Node " + Attribute("id", node.id) + " " + Attribute("parent", node.parent) + " " +
                           Attribute("child", JoinInts(ChildIds(nodes, node, writer))) + " " +
                           Attribute("name", writer.Value("the node name", node.name)) + " " +
                           Attribute("object", ToKeyword(kNodeObjectWords, node.object)) + " " +
                           Attribute("index", node.index) + " " + Attribute("visible", TrueFalse(node.visible)) + ">");
        // The bind matrix is written row by row, one level deeper than its TransformMatrix
        // element.
        writer.Line(2, "<TransformMatrix>");
        WriteMatrix(writer, 3, node.bind);
        writer.Line(2, "</TransformMatrix>");
        writer.Line(1, "</Node>");
    }
    writer.Line(0, "</Hierarchy>");
    return writer.Finish();
}

std::optional<std::string> WriteMaterialText(const std::vector<ModelMaterial>& materials,
                                             const std::vector<std::string>& textures) {
    MarkupWriter writer("Material.mat");
    writer.Line(0, "<Model " + Attribute("material", Count(materials.size())) + ">");
    for (const ModelMaterial& material : materials) {
        writer.Line(1, "<Material " + Attribute("id", material.id) + " " +
                           Attribute("name", writer.Value("the material name", material.name)) + " " +
                           Attribute("shading", material.flat ? "FLAT" : "GOURAUD") + ">");
        writer.Line(2, "<Ambient>" + Numbers(material.ambient) + "</Ambient>");
        writer.Line(2, "<Diffuse>" + Numbers(material.diffuse) + "</Diffuse>");
        writer.Line(2, "<Specular>" + Numbers(material.specular) + "</Specular>");
        writer.Line(2, "<Emissive>" + Numbers(material.emissive) + "</Emissive>");
        writer.Line(2, "<Shininess>" + Real(material.shininess) + "</Shininess>");
        // Too many layers only records the problem; every layer is still handed to WriteLayer.
        if (material.layers.size() > kStages) writer.Problem(material.name + " has more than 8 texture layers");
        for (const MaterialTexture& layer : material.layers) WriteLayer(writer, layer, textures);
        writer.Line(2, "<Shader " + Attribute("vertex", material.vertexShader) + " " +
                           Attribute("pixel", material.pixelShader) + "></Shader>");
        writer.Line(1, "</Material>");
    }
    writer.Line(0, "</Model>");
    return writer.Finish();
}

std::optional<std::string> WriteShaderText(const std::vector<ModelShader>& shaders,
                                           const std::vector<ModelMaterial>& materials) {
    MarkupWriter writer("Shader.mat");
    // A count mismatch is recorded, but the loop still writes the shorter of the two lists,
    // pairing shader i with the defaults of material i.
    if (shaders.size() != materials.size()) {
        writer.Problem(platform::Format("%d shaders for %d materials", Count(shaders.size()), Count(materials.size())));
    }
    writer.Line(0, "<Model>");
    for (size_t i = 0; i < shaders.size() && i < materials.size(); ++i) {
        // Ids are 1-based, so the first shader is written with id 1.
        WriteShader(writer, Count(i) + 1, shaders[i], DefaultShader(materials[i]));
    }
    writer.Line(0, "</Model>");
    return writer.Finish();
}

}  // namespace render
