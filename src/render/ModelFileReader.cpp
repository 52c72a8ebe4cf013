/*
 * Reads the model file's header elements into model and counts: name, version, frame rate, the
 * element counts, handedness and exporting editor. Each element is found by FindElement, which
 * advances pos, so the elements must appear in the order read here. A missing required element
 * ends the read through MissingElement. A version above 1.0 ends it with NewerVersion. Negative
 * counts are checked only after the whole header has been scanned.
 */
#include "platform/sys/Log.h"
#include "render/Keywords.h"
#include "render/ModelReaders.h"
#include "render/ReaderSupport.h"

namespace render {

namespace {

constexpr float kNewestVersion = 1.0f;

}  // namespace

ModelResult ReadModelFile(std::string_view text, std::string_view source, ModelData& model, ModelCounts& counts) {
    size_t pos = 0;
    if (!FindElement(text, "<Model", pos)) return MissingElement(source, "<Model");
    ReadStringAttribute(text.substr(pos), "<Model", "name", model.name);

    // Unlike the other elements, the result of this search is not checked.
    FindElement(text, "version", pos);
    ScanPattern(text.substr(pos), "version=\"%f\">", {&model.version});
    if (model.version > kNewestVersion) {
        ReportDamage(source, platform::Format("version %g is newer than the supported 1.0", model.version));
        return ModelResult::NewerVersion;
    }

    if (!FindElement(text, "<FrameInfo", pos)) return MissingElement(source, "<FrameInfo");
    ScanPattern(text.substr(pos), "<FrameInfo rate=\"%f\">", {&model.frameRate});

    if (!FindElement(text, "<Render", pos)) return MissingElement(source, "<Render");
    ScanPattern(text.substr(pos), "<Render node=\"%d\" mesh=\"%d\" material=\"%d\">",
                {&counts.nodes, &counts.meshes, &counts.materials});

    if (!FindElement(text, "<Animation", pos)) return MissingElement(source, "<Animation");
    ScanPattern(text.substr(pos), "<Animation motion=\"%d\" morph=\"%d\" material=\"%d\">",
                {&counts.motions, &counts.morphs, &counts.materialAnimations});

    if (!FindElement(text, "<Coordinate", pos)) return MissingElement(source, "<Coordinate");
    std::string axis;
    ReadStringAttribute(text.substr(pos), "<Coordinate", "axis", axis);
    // Only the exact text RIGHT sets the flag; anything else leaves it as it was.
    if (axis == "RIGHT") model.rightHanded = true;

    if (!FindElement(text, "<Export", pos)) return MissingElement(source, "<Export");
    std::string editor;
    ReadStringAttribute(text.substr(pos), "<Export", "editor", editor);
    model.editor = FromKeyword(kEditorWords, editor);

    // All six counts are checked together, so a negative one in either element gives Malformed.
    for (int count : {counts.nodes, counts.meshes, counts.materials, counts.motions, counts.morphs,
                      counts.materialAnimations}) {
        if (count < 0) {
            ReportDamage(source, platform::Format("a negative count (%d) in <Render> or <Animation>", count));
            return ModelResult::Malformed;
        }
    }
    return ModelResult::Ok;
}

}  // namespace render
