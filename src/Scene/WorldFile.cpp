/*
 * Reads world files into a World, and writes world files from a plan. ReadWorldText makes
 * independent passes over the whole text, each with its own cursor starting at the front: cameras,
 * then the three box kinds by name prefix, then stand points, then models. A pass that meets an
 * entity missing a piece stops and keeps what it has read. Reading negates camera z and flips the
 * matrices, and the writers apply the same flips, so a written file reads back to the plan's
 * values. WorldMatrixToBox turns a box's matrix into a centre, angles and axes.
 */
#include "Scene/WorldFile.h"

#include <cmath>

#include "Scene/Character.h"
#include "Scene/PersonList.h"
#include "Scene/TextScan.h"
#include "app/state/GameState.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"
#include "platform/sys/Text.h"

using scene::TextCursor;

namespace {

// Both limits count code points and are passed to ReadWord.
constexpr size_t kMaxBoxNameCharacters = 100;
constexpr size_t kMaxModelPathCharacters = 256;

std::string DropLastCharacter(const std::string& word) {
    // ReadWord keeps the closing quote, so `Ground_1"` becomes `Ground_1`. Counting code points
    // drops a multibyte last character whole. An empty word stays empty.
    const size_t count = platform::CodepointCount(word);
    return count == 0 ? word : platform::FirstCodepoints(word, count - 1);
}

// The name of the entity on the cursor's line; the cursor ends after the name.
std::optional<std::string> EntityNameOnLine(TextCursor& cursor) {
    cursor.ToLineStart();
    // Find stops on the first character of "Entity name=", so the second Find lands on the equals
    // sign inside it.
    if (!cursor.Find("Entity name=") || !cursor.Find("=")) return std::nullopt;
    cursor.Advance(2);  // the equals sign and the opening quote
    return DropLastCharacter(cursor.ReadWord());
}

// The next entity of `type`; the cursor ends after its name and its type.
std::optional<std::string> NextEntityOfType(TextCursor& cursor, std::string_view type) {
    const std::string typeText = std::string("type=\"") + std::string(type) + "\"";
    if (!cursor.Find(typeText)) return std::nullopt;
    // afterType is taken before EntityNameOnLine moves the cursor back to the line start. The max
    // then leaves the cursor past the type, so the next search cannot find the same entity again.
    // For `<Entity name="Cam1" type="CAMERA">` the name ends before the type, so the cursor moves
    // to after `type="CAMERA"`.
    const size_t afterType = cursor.Position() + typeText.size();
    auto name = EntityNameOnLine(cursor);
    cursor.MoveTo(std::max(cursor.Position(), afterType));
    return name;
}

// The sixteen numbers of the next <WorldMatrix>; nothing when there is none. Numbers the
// text lacks stay 0.
std::optional<math::Matrix> ReadMatrix(TextCursor& cursor) {
    // The second Find lands on the tag's own '>', and Advance steps over it. The sixteen numbers
    // fill m row by row, the order MatrixText writes.
    if (!cursor.Find("<WorldMatrix>") || !cursor.Find(">")) return std::nullopt;
    cursor.Advance(1);
    math::Matrix matrix{};
    cursor.ReadFloatList(&matrix.m[0][0], 16);
    return matrix;
}

// The double-quoted integer that follows: "3" or 3.
int QuotedInt(TextCursor& cursor) {
    const std::string_view rest = cursor.Rest();
    // For `Number="3">` the quote is skipped and 3 is read. When no digits follow, the result is
    // 0.
    if (!rest.empty() && rest.front() == '"') cursor.Advance(1);
    return cursor.ReadInt().value_or(0);
}

// The text between the first and the second underscore of an entity name, or to its end.
std::string PositionName(const std::string& entityName) {
    const auto parts = platform::Split(entityName, '_');
    // "POS_Door_2" gives "Door". A name with no underscore gives an empty string.
    return parts.size() > 1 ? parts[1] : std::string();
}

// The value follows the tag's own closing bracket.
bool ReadVector(TextCursor& cursor, std::string_view tag, math::Vec3& value) {
    if (!cursor.Find(tag) || !cursor.Find(">")) return false;
    cursor.Advance(1);
    // The array starts from the current values, so a number the list lacks keeps its old value.
    // The function still returns true once the tag is found.
    float numbers[3] = {value.x, value.y, value.z};
    cursor.ReadFloatList(numbers, 3);
    value = {numbers[0], numbers[1], numbers[2]};
    return true;
}

template <class Number>
bool ReadNumber(TextCursor& cursor, std::string_view tag, Number& value) {
    // The search runs forward from the cursor, so the camera tags must come in the order
    // ReadCameraValues asks for them. When no number follows a tag, the value is kept.
    if (!cursor.Find(tag) || !cursor.Find(">")) return false;
    cursor.Advance(1);
    if constexpr (std::is_same_v<Number, int>) {
        if (auto number = cursor.ReadInt()) value = *number;
    } else {
        if (auto number = cursor.ReadFloat()) value = *number;
    }
    return true;
}

// One camera's values; false when a piece is missing, which ends the reading of cameras.
bool ReadCameraValues(TextCursor& cursor, render::Camera3D& camera) {
    // The up vector is read only so the cursor passes it. Near and far are read as integers, so
    // "10.5" gives 10. The && chain stops at the first missing tag, but the z negation below still
    // applies to whatever was read.
    math::Vec3 up = camera.up;
    int nearPlane = static_cast<int>(camera.nearPlane);
    int farPlane = static_cast<int>(camera.farPlane);
    const bool complete = ReadVector(cursor, "<position>", camera.eye) && ReadVector(cursor, "<lookat>", camera.lookAt) &&
                          ReadVector(cursor, "<up>", up) && ReadNumber(cursor, "<NearPlane>", nearPlane) &&
                          ReadNumber(cursor, "<FarPlane>", farPlane) && ReadNumber(cursor, "<FOV>", camera.fov) &&
                          ReadNumber(cursor, "<Aspect>", camera.aspect);
    // The file is right-handed; the views always look with y up.
    camera.eye.z = -camera.eye.z;
    camera.lookAt.z = -camera.lookAt.z;
    camera.up = {0, 1, 0};
    camera.nearPlane = static_cast<float>(nearPlane);
    camera.farPlane = static_cast<float>(farPlane);
    return complete;
}

void ReadWorldCameras(std::string_view text, World& world) {
    TextCursor chunk(text);
    if (!chunk.Skip("<CameraChunk Number=")) {
        world.cameras.clear();
        return;
    }
    // No chunk, or a count of zero or less, leaves the world with no cameras at all.
    const int count = QuotedInt(chunk);
    if (count <= 0) {
        world.cameras.clear();
        return;
    }
    std::vector<std::string> names;
    TextCursor cursor = chunk;
    // Names are taken in file order, up to the count. With Number="2" and three CAMERA entities,
    // only the first two are named. ToLineEnd lets the next search start on the following line.
    while (static_cast<int>(names.size()) < count) {
        auto name = NextEntityOfType(cursor, "CAMERA");
        if (!name) break;
        names.push_back(*name);
        cursor.ToLineEnd();
    }
    // The values pass starts again from the chunk, so the nth name gets the nth group of position,
    // lookat and other tags.
    cursor = chunk;
    for (const std::string& name : names) {
        auto view = std::make_unique<CameraScene>();
        view->name = name;
        view->camera.inCameraView = 1;
        const bool complete = ReadCameraValues(cursor, view->camera);
        world.cameras.push_back(std::move(view));
        // An incomplete camera is still added, and then the reading of cameras stops.
        if (!complete) break;
    }
}

void ReadWorldBoxes(std::string_view text, std::string_view prefix, std::vector<std::unique_ptr<AreaRectangle>>& boxes) {
    const std::string marker = "<Entity name=\"" + std::string(prefix);
    TextCursor cursor(text);
    while (cursor.Find(marker)) {
        // The cursor moves back onto the prefix, so the name keeps it: `<Entity name="Ground_1"`
        // reads "Ground_1". The prefix is matched as the start of the name, so "Wall" also picks
        // up "Wall2".
        cursor.Advance(marker.size() - prefix.size());
        // The box is added before its pieces are read. When the matrix or "Size=" is missing, the
        // pass ends and leaves that last box only partly filled.
        auto& box = boxes.emplace_back(std::make_unique<AreaRectangle>());
        box->name = DropLastCharacter(cursor.ReadWord(kMaxBoxNameCharacters));
        const auto matrix = ReadMatrix(cursor);
        if (!matrix) return;
        box->worldMatrix = scene::FlipBoxMatrix(*matrix);
        // The writer puts a blank after "Size=", which ReadFloatList skips before the first
        // number.
        if (!cursor.Skip("Size=")) return;
        float size[3] = {0, 0, 0};
        cursor.ReadFloatList(size, 3);
        box->size = {size[0], size[1], size[2]};
        // This call needs worldMatrix set before it.
        WorldMatrixToBox(*box);
    }
}

void ReadWorldPositions(std::string_view text, World& world) {
    TextCursor cursor(text);
    while (auto name = NextEntityOfType(cursor, "STARTPOINT")) {
        // STARTPOINT entities without "POS_" in the name are passed over; the cursor is already
        // beyond them.
        if (name->find("POS_") == std::string::npos) continue;
        const auto matrix = ReadMatrix(cursor);
        if (!matrix) return;
        world.positions.push_back({PositionName(*name), scene::FlipPointMatrix(*matrix)});
    }
}

bool IsBrotherName(const std::string& name) { return name == "Rowan" || name == "Tobin"; }
bool IsNpcName(const std::string& name) { return name.find("NPC") != std::string::npos; }

// An NPC belongs to the scene its person record says it is in.
bool NpcIsInScene(const std::string& role, const World& world) {
    const PersonInfo* person = FindPerson(role);
    // With no person record the NPC is left out. The match is a substring test of the scene name.
    return person && world.name.find(person->scene) != std::string::npos;
}

void ReadWorldModels(std::string_view text, World& world) {
    // Both texts only need to appear somewhere in the file; without either one, no model is read.
    if (text.find("ModelChunk") == std::string_view::npos || text.find("type=\"MODEL\"") == std::string_view::npos) return;
    TextCursor cursor(text);
    while (auto name = NextEntityOfType(cursor, "MODEL")) {
        // "SP_" is checked first, so a name holding both "SP_" and "NPC" counts as a start point.
        if (name->find("SP_") != std::string::npos) {
            const auto matrix = ReadMatrix(cursor);
            if (!matrix) return;
            world.startPoints.push_back({PositionName(*name), scene::FlipPointMatrix(*matrix)});
        } else if (IsBrotherName(*name) || IsNpcName(*name)) {
            Character* character = FindCharacter(*name);
            if (!character) {
                // A brother or NPC with no character shows a message and is left out. A brother is
                // added whatever the scene; an NPC is added only when its person record places it
                // here.
                platform::ShowMessage("lack role" + *name);
            } else if (IsBrotherName(*name)) {
                world.brothers.push_back(character);
            } else if (NpcIsInScene(*name, world)) {
                world.npcs.push_back(character);
            }
        } else {
            world.models.push_back({*name});
        }
    }
}

}  // namespace

bool ReadWorldFile(const std::string& fileName, World& world) {
    const auto path = DataPath("XWF\\" + fileName);
    const auto text = path ? scene::ReadWholeEightBitFile(*path) : std::nullopt;
    // A missing data path and a failed read take the same route: logged, false, and the world
    // untouched.
    if (!text) {
        platform::LogWarning("the world file XWF\\" + fileName + " cannot be read");
        return false;
    }
    ReadWorldText(*text, world);
    return true;
}

void ReadWorldText(std::string_view text, World& world) {
    // Each pass appends to the world's vectors. Reading twice into one World therefore repeats
    // boxes, points and models.
    ReadWorldCameras(text, world);
    ReadWorldBoxes(text, "Ground_", world.grounds);
    ReadWorldBoxes(text, "EventBoard", world.eventBoards);
    ReadWorldBoxes(text, "Wall", world.walls);
    ReadWorldPositions(text, world);
    ReadWorldModels(text, world);
}

void WorldMatrixToBox(AreaRectangle& box) {
    const auto& m = box.worldMatrix.m;
    // The translation row gives the centre.
    box.centre = {m[3][0], m[3][1], m[3][2]};
    const auto rowLength = [&m](int row) { return math::Length(math::Vec3{m[row][0], m[row][1], m[row][2]}); };
    // Dividing by the row lengths removes the box's scale. The atan2 for angleZ needs no division,
    // because the scale cancels in the ratio.
    const float r1 = rowLength(0), r2 = rowLength(1), r3 = rowLength(2);
    // The clamp keeps rounding from pushing asin's argument past ±1. For a Y rotation of 0.5,
    // m[0][2] is -sin 0.5 ≈ -0.479, so angleY comes out as 0.5.
    const float angleY = std::asin(std::clamp(-m[0][2] / r1, -1.0f, 1.0f));
    float angleX = 0, angleZ = 0;
    if (std::fabs(std::cos(angleY)) > 0.0001f) {
        angleX = std::atan2(m[1][2] / r2, m[2][2] / r3);
        angleZ = std::atan2(m[0][1], m[0][0]);
    } else {
        angleX = std::atan2(m[1][0], m[1][1]);
    }
    box.angles = {angleX, angleY, angleZ};
    math::Matrix rotation = math::Identity();
    // The rotation is rebuilt as X, then Y, then Z. Skipping a zero angle gives the same product
    // as multiplying by identity.
    if (angleX != 0) rotation = rotation * math::RotationX(angleX);
    if (angleY != 0) rotation = rotation * math::RotationY(angleY);
    if (angleZ != 0) rotation = rotation * math::RotationZ(angleZ);
    // The axes come only from the rotation, so they are unit length; the size stays as read.
    box.axisY = math::TransformNormal({0, 1, 0}, rotation);
    box.axisX = math::TransformNormal({1, 0, 0}, rotation);
    box.axisZ = math::TransformNormal({0, 0, 1}, rotation);
}

std::optional<std::vector<std::string>> ReadModelFileList(std::string_view text) {
    TextCursor cursor(text);
    if (!cursor.Find("ModelChunk")) {
        platform::ShowMessage("Load Model in XMF Failed");
        return std::nullopt;
    }
    int count = 0;
    // Without "ModelChunk Number=" the count stays 0, and an empty list is returned rather than
    // nothing.
    if (cursor.Skip("ModelChunk Number=")) count = QuotedInt(cursor);
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        // When fewer models exist than the count, the list read so far is returned.
        if (!cursor.Find("Model ID") || !cursor.Find("<File>") || !cursor.Find(">")) break;
        cursor.Advance(1);
        std::string path = cursor.ReadWord(kMaxModelPathCharacters);
        // ReadWord stops only at blanks, so `SceneBG\a.xmf</File>` is read whole and cut back to
        // `SceneBG\a.xmf`. A path with no ".xmf" gets the extension appended.
        path = path.substr(0, path.find(".xmf")) + ".xmf";
        // A single path outside SceneBG and Role fails the whole list.
        if (path.find("SceneBG") == std::string::npos && path.find("Role") == std::string::npos) {
            platform::ShowMessage("XMF data must in directory SceneBG or Role ");
            return std::nullopt;
        }
        files.push_back(std::move(path));
    }
    return files;
}

std::vector<CharacterEntity> ReadCharacterEntities(std::string_view text) {
    std::vector<CharacterEntity> entities;
    TextCursor cursor(text);
    while (auto name = NextEntityOfType(cursor, "MODEL")) {
        // Only brother and NPC entities are kept. Unlike ReadWorldModels there is no character
        // lookup and no scene check.
        if (name->find("SP_") != std::string::npos || !(IsBrotherName(*name) || IsNpcName(*name))) continue;
        const size_t afterName = cursor.Position();
        CharacterEntity entity{*name, 0, math::Identity()};
        // The search runs forward from the name. A file like the writer's gives `type="MODEL"
        // ID="4">` and reads 4. Without an ID the modelId stays 0.
        if (cursor.Skip("ID=")) entity.modelId = QuotedInt(cursor);
        // Returning to afterName lets the matrix search, and then the next entity search, start
        // right after this entity's type.
        cursor.MoveTo(afterName);
        // A missing matrix leaves the identity.
        if (const auto matrix = ReadMatrix(cursor)) entity.matrix = scene::FlipPointMatrix(*matrix);
        cursor.MoveTo(afterName);
        entities.push_back(std::move(entity));
    }
    return entities;
}

// ---- Writing ---------------------------------------------------------------------------------

namespace scene {

namespace {

// The blank after each comma is allowed, because ReadFloatList skips blanks before a number.
std::string VectorText(const math::Vec3& v) { return FloatText(v.x) + ", " + FloatText(v.y) + ", " + FloatText(v.z); }

std::string MatrixText(const math::Matrix& matrix) {
    std::string text = "<WorldMatrix>";
    // The numbers go row by row with no blanks, the order ReadMatrix fills.
    for (int i = 0; i < 16; ++i) {
        if (i > 0) text += ",";
        text += FloatText(matrix.m[i / 4][i % 4]);
    }
    return text + "</WorldMatrix>\n";
}

std::string EntityLine(const std::string& name, const char* type, const std::string& extra = "") {
    // Extra attributes go after the type, as the written model ID does, where
    // ReadCharacterEntities looks for "ID=".
    return "<Entity name=\"" + name + "\" type=\"" + type + "\"" + extra + ">\n";
}

// An entity placed by its matrix (as the file stores it), with `more` lines before its end.
std::string PlacedEntity(const std::string& name, const char* type, const math::Matrix& fileMatrix,
                         const std::string& extra = "", const std::string& more = "") {
    return EntityLine(name, type, extra) + "  " + MatrixText(fileMatrix) + more + "</Entity>\n";
}

void WriteCameras(const WorldFilePlan& plan, std::string& text) {
    // The count matches the entities written, so ReadWorldCameras reads every one.
    text += "<CameraChunk Number=\"" + std::to_string(plan.cameras.size()) + "\">\n";
    for (const WorldCamera& entry : plan.cameras) {
        const render::Camera3D& c = entry.camera;
        text += EntityLine(entry.name, "CAMERA");
        // The z of eye and lookAt is negated here; reading negates it back.
        text += "  <position>" + VectorText({c.eye.x, c.eye.y, -c.eye.z}) + "</position>\n";
        text += "  <lookat>" + VectorText({c.lookAt.x, c.lookAt.y, -c.lookAt.z}) + "</lookat>\n";
        text += "  <up>" + VectorText(c.up) + "</up>\n";
        // Near and far are written as integers, the way ReadCameraValues reads them.
        text += "  <NearPlane>" + std::to_string(static_cast<int>(c.nearPlane)) + "</NearPlane>\n";
        text += "  <FarPlane>" + std::to_string(static_cast<int>(c.farPlane)) + "</FarPlane>\n";
        text += "  <FOV>" + FloatText(c.fov) + "</FOV>\n";
        text += "  <Aspect>" + FloatText(c.aspect) + "</Aspect>\n";
        text += "</Entity>\n";
    }
    text += "</CameraChunk>\n";
}

void WriteBoxesAndPoints(const WorldFilePlan& plan, std::string& text) {
    text += "<BoxChunk>\n";
    for (const WorldBox& box : plan.boxes) {
        // Every box is written as type BOX. The reader finds boxes by name prefix, so only names
        // starting "Ground_", "EventBoard" or "Wall" are read back.
        text += PlacedEntity(box.name, "BOX", FlipBoxMatrix(box.matrix), "", "  <Property Size= " + VectorText(box.size) + " />\n");
    }
    for (const WorldPoint& point : plan.points) {
        // Stand points come back only when the name holds "POS_", which ReadWorldPositions
        // requires.
        if (point.kind == PointKind::StandPoint) text += PlacedEntity(point.name, "STARTPOINT", FlipPointMatrix(point.matrix));
    }
    text += "</BoxChunk>\n";
}

void WriteModels(const WorldFilePlan& plan, std::string& text) {
    text += "<ModelChunk Number=\"" + std::to_string(plan.modelFiles.size()) + "\">\n";
    for (size_t i = 0; i < plan.modelFiles.size(); ++i) {
        // A file's ID is its index, counting from 0. Model entities refer to it through their ID
        // attribute.
        text += "  <Model ID=\"" + std::to_string(i) + "\"><File>" + plan.modelFiles[i] + "</File></Model>\n";
    }
    for (const WorldModel& model : plan.models) {
        text += PlacedEntity(model.name, "MODEL", FlipPointMatrix(model.matrix), " ID=\"" + std::to_string(model.modelId) + "\"");
    }
    for (const WorldPoint& point : plan.points) {
        // Start points are MODEL entities with no ID; the reader tells them apart by "SP_" in the
        // name.
        if (point.kind == PointKind::StartPoint) text += PlacedEntity(point.name, "MODEL", FlipPointMatrix(point.matrix));
    }
    text += "</ModelChunk>\n";
}

}  // namespace

std::string WriteWorldFile(const WorldFilePlan& plan) {
    // Cameras, then boxes and stand points, then models, each in its own chunk inside <Scene>.
    std::string text = "<Scene>\n";
    WriteCameras(plan, text);
    WriteBoxesAndPoints(plan, text);
    WriteModels(plan, text);
    return text + "</Scene>\n";
}

render::Camera3D ViewCamera(const math::Vec3& eye, const math::Vec3& lookAt) {
    render::Camera3D camera;
    camera.eye = eye;
    camera.lookAt = lookAt;
    // Near 10 and far 6000; every other camera field keeps its default.
    camera.nearPlane = 10;
    camera.farPlane = 6000;
    camera.inCameraView = 1;
    return camera;
}

math::Matrix FlipBoxMatrix(const math::Matrix& matrix) {
    math::Matrix flipped = matrix;
    // The diagonal and the first two translation values stay as they are. Negating the same
    // entries twice gives back the input, so one function serves reading and writing.
    for (auto [row, column] : {std::pair{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {3, 2}}) {
        flipped.m[row][column] = -flipped.m[row][column];
    }
    return flipped;
}

math::Matrix FlipPointMatrix(const math::Matrix& matrix) {
    math::Matrix flipped = matrix;
    // Only the translation's z changes, and flipping twice gives back the input.
    flipped.m[3][2] = -flipped.m[3][2];
    return flipped;
}

}  // namespace scene
