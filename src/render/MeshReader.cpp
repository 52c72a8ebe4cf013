#include "platform/sys/Log.h"
#include "render/Keywords.h"
#include "render/ModelReaders.h"
#include "render/ReaderSupport.h"

namespace render {

namespace {

constexpr int kMaxPerVertex = 7;  // three bits of the vertex format
constexpr int kMaxTexCoordDimension = 4;

// Walks the tokens of a mesh file after its "<Mesh" tag. Attribute names arrive as tokens
// with the '=' attached and are skipped unread: attribute values are taken by position.
class MeshFileReader {
public:
    MeshFileReader(std::string_view text, std::string_view source, ModelMesh& mesh)
        : tokens_(text, kDelimitersB), source_(source), mesh_(mesh) {}

    ModelResult Read() {
        for (std::string_view token = tokens_.Next(); token != "/Mesh"; token = tokens_.Next()) {
            if (token.empty()) {
                ReportDamage(source_, "the file ends before </Mesh>");
                break;
            }
            if (!ReadElement(token)) return ModelResult::Malformed;
        }
        return ModelResult::Ok;
    }

private:
    bool ReadElement(std::string_view token) {
        if (token == "Position") return ReadVertexArray("Position", kVertexPositions, mesh_.positions);
        if (token == "Normal") return ReadVertexArray("Normal", kVertexNormals, mesh_.normals);
        if (token == "Color") return ReadVertexArray("Color", kVertexColors, mesh_.colors);
        if (token == "PointSize") {
            if (!ReadVertexArray("PointSize", kVertexPointSizes, mesh_.pointSizes)) return false;
            mesh_.primitiveCount[0] = static_cast<int>(mesh_.pointSizes.size());
            return true;
        }
        if (token == "BoneWeight") return ReadTuples("BoneWeight", mesh_.weights, SetWeightsPerVertex);
        if (token == "BoneIndex") return ReadTuples("BoneIndex", mesh_.boneIndices, SetBoneIndicesPerVertex);
        if (token == "TexCoord") return ReadTexCoords();
        if (token == "Face") return ReadFace();
        if (token == "BoneOffset") return ReadBoneOffsets();
        return true;  // a token of no meaning here is passed over
    }

    // "Load <element> Error !!", the message the exporter's users know, with what was wrong.
    bool Fail(std::string_view element, const std::string& detail) {
        ReportDamage(source_, platform::Format("Load %.*s Error !! (%s)", static_cast<int>(element.size()),
                                               element.data(), detail.c_str()));
        return false;
    }

    bool ExpectClosing(std::string_view element, std::string_view closing) {
        const std::string_view token = tokens_.Next();
        if (token == closing) return true;
        return Fail(element, platform::Format("found \"%.*s\" where %.*s belongs", static_cast<int>(token.size()),
                                              token.data(), static_cast<int>(closing.size()), closing.data()));
    }

    bool ReadCount(std::string_view element, long long numbersEach, int& count) {
        count = tokens_.NextInt();
        if (CountFits(count, numbersEach, tokens_.Remaining())) return true;
        return Fail(element, platform::Format("a count of %d cannot be right", count));
    }

    bool CheckRange(std::string_view element, std::string_view what, int value, int low, int high) {
        if (value >= low && value <= high) return true;
        return Fail(element, platform::Format("%.*s %d is outside %d to %d", static_cast<int>(what.size()),
                                              what.data(), value, low, high));
    }

    std::string Closing(std::string_view element) { return "/" + std::string(element); }

    // "<Position count=n>" and its kind: n values, then the closing element.
    template <class T>
    bool ReadVertexArray(std::string_view element, uint32_t formatBit, std::vector<T>& values) {
        tokens_.Skip();
        int count = 0;
        if (!ReadCount(element, kNumbersPer<T>, count)) return false;
        ReadValues(tokens_, static_cast<size_t>(count), values);
        mesh_.vertexFormat |= formatBit;
        return ExpectClosing(element, Closing(element));
    }

    // "<BoneWeight weight=w count=n>": n tuples of w values; w goes into the vertex format.
    template <class T>
    bool ReadTuples(std::string_view element, std::vector<T>& values, void (*setPerVertex)(ModelMesh&, int)) {
        tokens_.Skip();
        const int perVertex = tokens_.NextInt();
        if (!CheckRange(element, "the number per vertex", perVertex, 0, kMaxPerVertex)) return false;
        tokens_.Skip();
        int count = 0;
        if (!ReadCount(element, perVertex, count)) return false;
        ReadValues(tokens_, static_cast<size_t>(count) * static_cast<size_t>(perVertex), values);
        setPerVertex(mesh_, perVertex);
        return ExpectClosing(element, Closing(element));
    }

    // "<TexCoord set=s dimension=d count=n>": n entries of d values for set s.
    bool ReadTexCoords() {
        tokens_.Skip();
        const int set = tokens_.NextInt();
        tokens_.Skip();
        const int dimension = tokens_.NextInt();
        tokens_.Skip();
        int count = 0;
        if (!CheckRange("TexCoord", "set", set, 0, kTexCoordSets - 1) ||
            !CheckRange("TexCoord", "dimension", dimension, 1, kMaxTexCoordDimension) ||
            !CheckRange("TexCoord", "the number of sets", TexCoordSetCount(mesh_) + 1, 1, kTexCoordSets) ||
            !ReadCount("TexCoord", dimension, count)) {
            return false;
        }
        AddTexCoordSet(mesh_, set, dimension);
        ReadValues(tokens_, static_cast<size_t>(count) * static_cast<size_t>(dimension), mesh_.texCoords[set]);
        return ExpectClosing("TexCoord", "/TexCoord");
    }

    // "<Face count=n group=g>" and its index lists up to "/Face". Every list but the
    // materials (one id per primitive) holds one index per primitive vertex; a point list
    // has no lists at all.
    bool ReadFace() {
        tokens_.Skip();
        const int primitives = tokens_.NextInt();
        tokens_.Skip();
        const int group = tokens_.NextInt();
        if (!CheckRange("Face", "group", group, 0, kFaceGroups - 1)) return false;
        const bool points = mesh_.type == PrimitiveType::PointList;
        if (primitives < 0 || (!points && !CountFits(primitives, 1, tokens_.Remaining()))) {
            return Fail("Face", platform::Format("a count of %d cannot be right", primitives));
        }
        ++mesh_.groupCount;
        mesh_.primitiveCount[group] = primitives;

        const size_t indices = static_cast<size_t>(IndexCount(mesh_.type, primitives));
        for (std::string_view token = tokens_.Next(); token != "/Face"; token = tokens_.Next()) {
            if (token.empty()) {
                ReportDamage(source_, "the file ends inside a <Face> element");
                return true;
            }
            std::vector<int>* list = points ? nullptr : IndexList(token, group);
            if (!list) continue;
            // Each list must fit in the rest of the file, however often a damaged face repeats it.
            const size_t count = token == "Material" ? static_cast<size_t>(primitives) : indices;
            if (count > tokens_.Remaining()) return Fail("Face", "the file ends inside an index list");
            ReadValues(tokens_, count, *list);
            tokens_.Skip();  // the list's closing element
        }
        return true;
    }

    // The index list a Face sub-element fills, or null for a token of no meaning.
    std::vector<int>* IndexList(std::string_view token, int group) {
        if (token == "Position") return &mesh_.positionIndices[group];
        if (token == "BoneWeight") return &mesh_.weightIndices[group];
        if (token == "BoneIndex") return &mesh_.boneIndexIndices[group];
        if (token == "Normal") return &mesh_.normalIndices[group];
        if (token == "Color") return &mesh_.colorIndices[group];
        if (token == "Material") return &mesh_.materials[group];
        if (token == "TexCoord") {
            tokens_.Skip();
            const int set = tokens_.NextInt();
            if (set < 0 || set >= kTexCoordSets) {
                ReportDamage(source_, platform::Format("a <Face> lists coordinate set %d, outside 0 to %d", set,
                                                       kTexCoordSets - 1));
                return nullptr;
            }
            return &mesh_.texCoordIndices[set][group];
        }
        return nullptr;
    }

    // "<BoneOffset count=m>": m nodes, each an id and the bone's 4 by 4 inverse bind matrix.
    bool ReadBoneOffsets() {
        tokens_.Skip();
        int count = 0;
        if (!ReadCount("BoneOffset", 1 + kNumbersPer<math::Matrix>, count)) return false;
        mesh_.boneOffsets.resize(static_cast<size_t>(count));
        for (BoneOffset& offset : mesh_.boneOffsets) {
            tokens_.Skip(2);  // the node element's name and its attribute name
            offset.node = tokens_.NextInt();
            ReadValue(tokens_, offset.matrix);
            if (!ExpectClosing("Node", "/Node")) return false;
        }
        return ExpectClosing("BoneOffset", "/BoneOffset");
    }

    Tokenizer tokens_;
    std::string_view source_;
    ModelMesh& mesh_;
};

}  // namespace

ModelResult ReadMesh(std::string_view text, std::string_view source, ModelMesh& mesh) {
    size_t pos = 0;
    if (!FindElement(text, "<Mesh", pos)) return MissingElement(source, "<Mesh");
    const std::string_view tag = text.substr(pos);
    ReadStringAttribute(tag, "<Mesh", "name", mesh.name);
    std::string type;
    ReadStringAttribute(tag, "<Mesh", "type", type);
    mesh.type = FromKeyword(kPrimitiveTypeWords, type);
    const size_t tagEnd = text.find('>', pos);
    const std::string_view body = tagEnd == std::string_view::npos ? std::string_view() : text.substr(tagEnd + 1);
    return MeshFileReader(body, source, mesh).Read();
}

}  // namespace render

