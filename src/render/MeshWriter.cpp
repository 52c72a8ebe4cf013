/*
 * Turns one ModelMesh into the text of a Mesh element, with every line going through a single
 * MarkupWriter. WriteMeshText writes the header first. Then it writes each vertex array that the
 * vertex format or non-empty data calls for, then one Face element per group below both groupCount
 * and kFaceGroups, then the bone offsets. A count that does not match does not stop the writing:
 * TupleCount, WriteIndexList and CheckUnwrittenGroups report it through writer.Problem and carry
 * on. The result comes from writer.Finish once every line is written.
 */
#include "platform/sys/Log.h"
#include "render/Keywords.h"
#include "render/MarkupWriter.h"
#include "render/ModelWriters.h"

namespace render {

namespace {

// Narrows a container size to int so it can feed %d in the problem messages and the count
// attributes.
int Count(size_t size) { return static_cast<int>(size); }

// "<Position count=n>" and one line per entry.
template <class T>
void WriteVertexArray(MarkupWriter& writer, std::string_view element, const std::vector<T>& values,
                      const std::string& attributes) {
    writer.Line(1, "<" + std::string(element) + " " + attributes + ">");
    // Each element gets its own line at depth 2, between the opening and closing lines at depth 1.
    for (const T& value : values) writer.Line(2, Numbers(value));
    writer.Line(1, "</" + std::string(element) + ">");
}

// Tuples of `per` values each: bone weights, bone indices, coordinates.
template <class T>
void WriteTuples(MarkupWriter& writer, std::string_view element, const std::vector<T>& values, int per,
                 const std::string& attributes) {
    writer.Line(1, "<" + std::string(element) + " " + attributes + ">");
    // The test i + per <= size stops before an incomplete last tuple, so leftover values are not
    // written: with 7 values and per 3, the lines hold values 0 to 2 and 3 to 5, and value 6 is
    // dropped.
    for (size_t i = 0; i + static_cast<size_t>(per) <= values.size(); i += static_cast<size_t>(per)) {
        std::string line;
        for (int j = 0; j < per; ++j) {
            // Values within one tuple share a line, separated by commas.
            if (j > 0) line += ',';
            line += Numbers(values[i + static_cast<size_t>(j)]);
        }
        writer.Line(2, line);
    }
    writer.Line(1, "</" + std::string(element) + ">");
}

// Returns how many whole tuples the values make and reports a problem when values are left over.
// Example: 10 values with per 4 reports and returns 2. With per 0 the count is zero, and only the
// presence of values is reported.
int TupleCount(MarkupWriter& writer, std::string_view what, size_t values, int per) {
    if (per == 0 ? values != 0 : values % static_cast<size_t>(per) != 0) {
        writer.Problem(platform::Format("%d %.*s do not make whole tuples of %d", Count(values),
                                        static_cast<int>(what.size()), what.data(), per));
    }
    return per == 0 ? 0 : Count(values / static_cast<size_t>(per));
}

// One index list of a face group, when it holds anything: it must hold `expected` numbers.
void WriteIndexList(MarkupWriter& writer, std::string_view element, const std::string& attributes,
                    const std::vector<int>& indices, size_t expected, int group) {
    // An empty list means the group has no indices of this kind, so nothing is written and no
    // length is checked.
    if (indices.empty()) return;
    // A list of the wrong length is reported but still written in full.
    if (indices.size() != expected) {
        writer.Problem(platform::Format("group %d has %d %.*s indices where %d belong", group, Count(indices.size()),
                                        static_cast<int>(element.size()), element.data(), Count(expected)));
    }
    // Only TexCoord passes attributes (its set); the others give a bare tag such as
    // <Position>…</Position> on one line.
    const std::string open = attributes.empty() ? std::string(element) : std::string(element) + " " + attributes;
    writer.Line(2, "<" + open + ">" + JoinInts(indices) + "</" + std::string(element) + ">");
}

void WriteFace(MarkupWriter& writer, const ModelMesh& mesh, int group) {
    // The group's primitive count fixes how many indices each per-vertex list must hold.
    const int primitives = mesh.primitiveCount[group];
    writer.Line(1, "<Face " + Attribute("count", primitives) + " " + Attribute("group", group) + ">");
    // A point list takes no indices, so its Face carries only its count and group.
    if (mesh.type != PrimitiveType::PointList) {
        // Example: 4 primitives need 6 indices as a triangle strip and 12 as a triangle list.
        const size_t indices = static_cast<size_t>(IndexCount(mesh.type, primitives));
        WriteIndexList(writer, "Position", "", mesh.positionIndices[group], indices, group);
        WriteIndexList(writer, "BoneWeight", "", mesh.weightIndices[group], indices, group);
        WriteIndexList(writer, "BoneIndex", "", mesh.boneIndexIndices[group], indices, group);
        WriteIndexList(writer, "Normal", "", mesh.normalIndices[group], indices, group);
        WriteIndexList(writer, "Color", "", mesh.colorIndices[group], indices, group);
        // All kTexCoordSets sets are tried, not just the mesh's set count; an empty list writes
        // nothing.
        for (int set = 0; set < kTexCoordSets; ++set) {
            WriteIndexList(writer, "TexCoord", Attribute("set", set), mesh.texCoordIndices[set][group], indices, group);
        }
        // Material ids are per primitive, not per vertex, so their expected length is the
        // primitive count.
        WriteIndexList(writer, "Material", "", mesh.materials[group], static_cast<size_t>(primitives), group);
    }
    writer.Line(1, "</Face>");
}

// Index lists in groups that no Face element writes would be lost.
void CheckUnwrittenGroups(MarkupWriter& writer, const ModelMesh& mesh) {
    // Starts at the first group the Face loop skips (a negative groupCount counts as 0) and runs
    // to kFaceGroups.
    for (int group = std::max(mesh.groupCount, 0); group < kFaceGroups; ++group) {
        bool used = !mesh.positionIndices[group].empty() || !mesh.weightIndices[group].empty() ||
                    !mesh.boneIndexIndices[group].empty() || !mesh.normalIndices[group].empty() ||
                    !mesh.colorIndices[group].empty() || !mesh.materials[group].empty();
        // Any texture-coordinate set holding indices in this group also marks it as used.
        for (const IndexGroups& set : mesh.texCoordIndices) used = used || !set[group].empty();
        if (used) writer.Problem(platform::Format("group %d holds indices but the mesh has %d groups", group, mesh.groupCount));
    }
}

}  // namespace

std::optional<std::string> WriteMeshText(const ModelMesh& mesh) {
    MarkupWriter writer("the mesh " + mesh.name);
    writer.Line(0, "<Mesh " + Attribute("name", writer.Value("the mesh name", mesh.name)) + " " +
                       Attribute("type", ToKeyword(kPrimitiveTypeWords, mesh.type)) + ">");
    // Positions, normals, point sizes and colours are written only when their format bit is set,
    // whatever the arrays hold.
    if (mesh.vertexFormat & kVertexPositions) {
        WriteVertexArray(writer, "Position", mesh.positions, Attribute("count", Count(mesh.positions.size())));
    }
    // Weights are also written when values exist but the format gives zero per vertex, so
    // TupleCount reports them.
    if (const int weights = WeightsPerVertex(mesh); weights > 0 || !mesh.weights.empty()) {
        const int tuples = TupleCount(writer, "bone weights", mesh.weights.size(), weights);
        WriteTuples(writer, "BoneWeight", mesh.weights, weights,
                    Attribute("weight", weights) + " " + Attribute("count", tuples));
    }
    if (const int indices = BoneIndicesPerVertex(mesh); indices > 0 || !mesh.boneIndices.empty()) {
        const int tuples = TupleCount(writer, "bone indices", mesh.boneIndices.size(), indices);
        WriteTuples(writer, "BoneIndex", mesh.boneIndices, indices,
                    Attribute("index", indices) + " " + Attribute("count", tuples));
    }
    if (mesh.vertexFormat & kVertexNormals) {
        WriteVertexArray(writer, "Normal", mesh.normals, Attribute("count", Count(mesh.normals.size())));
    }
    if (mesh.vertexFormat & kVertexPointSizes) {
        WriteVertexArray(writer, "PointSize", mesh.pointSizes, Attribute("count", Count(mesh.pointSizes.size())));
    }
    if (mesh.vertexFormat & kVertexColors) {
        WriteVertexArray(writer, "Color", mesh.colors, Attribute("count", Count(mesh.colors.size())));
    }
    // The set count field has 4 bits and can reach 15, so it is clamped to the 8 stored sets.
    for (int set = 0; set < std::min(TexCoordSetCount(mesh), kTexCoordSets); ++set) {
        const int dimension = TexCoordDimension(mesh, set);
        // The dimension comes from the format and is 1 to 4, so entries is the number of
        // coordinate tuples.
        const int entries = TupleCount(writer, "texture coordinates", mesh.texCoords[set].size(), dimension);
        WriteTuples(writer, "TexCoord", mesh.texCoords[set], dimension,
                    Attribute("set", set) + " " + Attribute("dimension", dimension) + " " + Attribute("count", entries));
    }
    // Groups past kFaceGroups have no stored arrays and are never written, even if groupCount is
    // larger.
    for (int group = 0; group < std::min(mesh.groupCount, kFaceGroups); ++group) WriteFace(writer, mesh, group);
    CheckUnwrittenGroups(writer, mesh);
    if (!mesh.boneOffsets.empty()) {
        writer.Line(1, "<BoneOffset " + Attribute("count", Count(mesh.boneOffsets.size())) + ">");
        for (const BoneOffset& offset : mesh.boneOffsets) {
            writer.Line(2, "<Node " + Attribute("id", offset.node) + ">");
            // One line per matrix row, at depth 3.
            for (const auto& row : offset.matrix.m) writer.Line(3, Numbers(row));
            writer.Line(2, "</Node>");
        }
        writer.Line(1, "</BoneOffset>");
    }
    writer.Line(0, "</Mesh>");
    return writer.Finish();
}

}  // namespace render
