#include <algorithm>

#include "platform/sys/Log.h"
#include "render/Keywords.h"
#include "render/ModelReaders.h"
#include "render/ReaderSupport.h"

namespace render {

namespace {

// Walks the tokens of "Shader.mat". Each element keyword is followed by optional attributes
// in a fixed order; an attribute that is not the expected one is examined again as the next
// attribute or element, so attributes may be left out but never reordered.
class ShaderFileReader {
public:
    ShaderFileReader(std::string_view text, std::string_view source, std::vector<ModelShader>& shaders)
        : tokens_(text, kDelimitersA), source_(source), shaders_(shaders) {}

    void Read() {
        token_ = tokens_.Next();
        while (!token_.empty()) {
            if (token_ == "/Model") return;
            if (token_ == "Shader") {
                if (!ReadShader()) return;
            } else if (token_ == "Depth") {
                ReadDepth();
            } else if (token_ == "Light") {
                ReadLight();
            } else if (token_ == "Texture") {
                ReadTextureStage();
            } else if (token_ == "Blend") {
                ReadBlendStage();
            } else {
                token_ = tokens_.Next();
            }
        }
    }

private:
    // When the current token is `name`, hands the next token (its value) to `apply` and moves
    // past both.
    template <class Apply>
    void Attribute(std::string_view name, Apply apply) {
        if (token_ != name) return;
        apply(tokens_.Next());
        token_ = tokens_.Next();
    }

    void SetFlagIf(std::string_view name, std::string_view setting, uint32_t flag) {
        Attribute(name, [&](std::string_view value) {
            if (value == setting) current_->flags |= flag;
        });
    }

    // False when the id ends the file: 0, or past the last material.
    bool ReadShader() {
        token_ = tokens_.Next();
        if (token_ == "id") {
            const int id = tokens_.NextInt();
            if (id < 1 || id > static_cast<int>(shaders_.size())) return false;
            current_ = &shaders_[id - 1];
            textureStage_ = blendStage_ = 0;
            token_ = tokens_.Next();
        }
        if (token_ == "name") {
            // An empty name gives no token at all, so the word after it is the next attribute.
            const std::string_view value = tokens_.Next();
            if (value == "multipass") {
                token_ = value;
            } else {
                current_->name.assign(value);
                token_ = tokens_.Next();
            }
        }
        SetFlagIf("multipass", "TRUE", kShaderMultipass);
        SetFlagIf("culling", "FALSE", kShaderCullingOff);
        SetFlagIf("fog", "TRUE", kShaderFog);
        return true;
    }

    void ReadDepth() {
        token_ = tokens_.Next();
        SetFlagIf("test", "FALSE", kShaderDepthTestOff);
        SetFlagIf("update", "FALSE", kShaderDepthWriteOff);
    }

    void ReadLight() {
        token_ = tokens_.Next();
        SetFlagIf("lighting", "FALSE", kShaderLightingOff);
        SetFlagIf("specular", "TRUE", kShaderSpecular);
    }

    // A stage number outside 0 to 7 sends the element's settings nowhere.
    template <class Stage>
    Stage& SelectStage(int& selected, std::array<Stage, kStages>& stages, Stage& discard) {
        Attribute("stage", [&](std::string_view value) {
            selected = ToInt(value);
            if (selected < 0 || selected >= kStages) {
                ReportDamage(source_, platform::Format("stage %d is outside 0 to %d", selected, kStages - 1));
            }
        });
        if (selected < 0 || selected >= kStages) return discard;
        return stages[static_cast<size_t>(selected)];
    }

    void ReadTextureStage() {
        token_ = tokens_.Next();
        TextureStage discard;
        TextureStage& stage = SelectStage(textureStage_, current_->textureStages, discard);
        Attribute("type", [&](std::string_view value) { stage.type = FromKeyword(kStageTypeWords, value); });
        Attribute("color", [&](std::string_view value) { stage.color = FromKeyword(kStageOpWords, value); });
        Attribute("alpha", [&](std::string_view value) { stage.alpha = FromKeyword(kStageOpWords, value); });
    }

    void ReadBlendStage() {
        token_ = tokens_.Next();
        BlendStage discard;
        BlendStage& stage = SelectStage(blendStage_, current_->blendStages, discard);
        Attribute("operator", [&](std::string_view value) { stage.op = FromKeyword(kBlendOpWords, value); });
        Attribute("source", [&](std::string_view value) { stage.source = FromKeyword(kBlendFactorWords, value); });
        Attribute("destination",
                  [&](std::string_view value) { stage.destination = FromKeyword(kBlendFactorWords, value); });
        Attribute("constant", [&](std::string_view value) {
            const float constant = ToReal(value);
            stage.constant = constant > 0.0f ? std::min(constant, 1.0f) : 0.0f;
        });
        Attribute("test", [&](std::string_view value) {
            if (value == "TRUE") stage.alphaTest = true;
        });
        Attribute("reference", [&](std::string_view value) { stage.reference = std::clamp(ToInt(value), 0, 255); });
    }

    Tokenizer tokens_;
    std::string_view source_;
    std::vector<ModelShader>& shaders_;
    // Settings that come before any shader id belong to no material.
    ModelShader unselected_;
    ModelShader* current_ = &unselected_;
    std::string_view token_;
    int textureStage_ = 0;
    int blendStage_ = 0;
};

}  // namespace

void ReadShaders(std::string_view text, std::string_view source, std::vector<ModelShader>& shaders) {
    const size_t start = text.find("<Shader");
    if (start == std::string_view::npos) return;
    ShaderFileReader(text.substr(start), source, shaders).Read();
}

}  // namespace render
