/*
 * Fills the node table from the "<Hierarchy" section: once the announced count is checked, each
 * "<Node" element is found in turn and scanned into the record at slot id - 1. Each node is
 * scanned over the rest of the file from its tag, so the searches begin at the node but are not
 * cut at its end. ReadChildren writes sibling links into other records, which is why every slot
 * exists before the first node is read.
 */
#include "platform/sys/Log.h"
#include "render/Keywords.h"
#include "render/ModelReaders.h"
#include "render/ReaderSupport.h"

namespace render {

namespace {

// Only the search for a row needs exactly three tabs; in the scan pattern below those tabs are
// blanks and skip any run of white space.
constexpr std::string_view kMatrixRowPrefix = "\t\t\t";

// The child list "5,2,9" makes 5 the first child, 2 the next sibling of 5 and 9 that of 2.
// A sibling is only stored on a child whose id names a node.
void ReadChildren(std::string_view node, std::vector<ModelNode>& nodes, ModelNode& record) {
    const int children = CountListValues(node, "child");
    if (children <= 0) return;
    size_t pos = node.find("child");
    ScanPattern(node.substr(pos), "child=\"%d", {&record.firstChild});
    int previous = record.firstChild;
    for (int i = 1; i < children; ++i) {
        pos = node.find(',', pos);
        if (pos == std::string_view::npos) return;
        ++pos;
        const int sibling = ToInt(node.substr(pos));
        // The sibling goes on the previous child's record, which that child's own reading never
        // writes, so it does not matter whether parent or child comes first in the file.
        if (previous >= 1 && previous <= static_cast<int>(nodes.size())) nodes[previous - 1].nextSibling = sibling;
        previous = sibling;
    }
}

// The four rows after "<TransformMatrix>", each on a line of its own behind three tabs.
// Returns where the matrix ends, or npos when the node has none.
size_t ReadBindMatrix(std::string_view node, math::Matrix& bind) {
    size_t pos = node.find("<TransformMatrix>");
    if (pos == std::string_view::npos) return pos;
    for (auto& row : bind.m) {
        const size_t prefix = node.find(kMatrixRowPrefix, pos);
        // A missing row leaves that row and the later ones as they were, and the offset where the
        // last row read ended is returned.
        if (prefix == std::string_view::npos) break;
        ScanPattern(node.substr(prefix), "\t\t\t%f,%f,%f,%f", {&row[0], &row[1], &row[2], &row[3]});
        pos = node.find('\n', prefix);
        if (pos == std::string_view::npos) return node.size();
    }
    return pos;
}

}  // namespace

ModelResult ReadHierarchy(std::string_view text, std::string_view source, int nodeCount,
                          std::vector<ModelNode>& nodes) {
    size_t pos = 0;
    const ModelResult header = CheckAnnouncedCount(text, source, "<Hierarchy", "node", "nodes", nodeCount, pos);
    if (header != ModelResult::Ok) return header;

    // Records are placed by id, not by file order, so a repeated id rewrites one record and leaves
    // another at ModelNode's defaults.
    nodes.assign(static_cast<size_t>(nodeCount), ModelNode{});
    for (int i = 0; i < nodeCount; ++i) {
        if (!FindElement(text, "<Node", pos)) {
            ReportDamage(source, platform::Format("only %d of %d <Node> elements", i, nodeCount));
            return ModelResult::Malformed;
        }
        const std::string_view node = text.substr(pos);
        int id = 0;
        ScanPattern(node, "<Node id=\"%d\"", {&id});
        if (id < 1 || id > nodeCount) {
            ReportDamage(source, platform::Format("node id %d is outside 1 to %d", id, nodeCount));
            return ModelResult::Malformed;
        }
        ModelNode& record = nodes[id - 1];
        record.id = id;
        ReadStringAttribute(node, "Node", "name", record.name);
        if (CountListValues(node, "parent") != 0) {
            ScanPattern(node.substr(node.find("parent")), "parent=\"%d\"", {&record.parent});
        }
        ReadChildren(node, nodes, record);
        std::string word;
        ReadStringAttribute(node, "Node", "object", word);
        record.object = FromKeyword(kNodeObjectWords, word);
        ReadIntAttribute(node, "Node", "index", record.index);
        // Emptied because a missing attribute leaves the string untouched, and the object word
        // would otherwise be tested as the visibility.
        word.clear();
        ReadStringAttribute(node, "Node", "visible", word);
        // Any other word, or no visible attribute at all, makes the node invisible.
        record.visible = word == "TRUE";

        const size_t matrixEnd = ReadBindMatrix(node, record.bind);
        if (matrixEnd == std::string_view::npos) {
            ReportDamage(source, platform::Format("node %d has no <TransformMatrix>", id));
            return ModelResult::Malformed;
        }
        const size_t close = node.find("</Node>", matrixEnd);
        // pos moves to this node's "</Node>", or to its matrix end when none follows, so the next
        // search starts past this node's tag and matrix.
        pos += close == std::string_view::npos ? matrixEnd : close;
    }
    return ModelResult::Ok;
}

}  // namespace render
