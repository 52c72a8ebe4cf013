#pragma once
// World files (".xwf" in the data folder "XWF"): the invisible set of a scene, exported from a
// scene tool as 8-bit text. The reader does not parse the file as a tree: it looks for fixed
// pieces of text and reads numbers after them, so only these shapes count:
//
//   <CameraChunk Number="2">                       how many cameras follow
//   <Entity name="Cam1" type="CAMERA">             an entity: name and type on one line
//     <position>0, 150, -400</position>            eye; <lookat>, <up>, <NearPlane>, <FarPlane>,
//                                                  <FOV>, <Aspect> likewise
//   <Entity name="Ground_1" type="BOX">            boxes are found by their name's prefix:
//     <WorldMatrix>16 numbers, row by row</...>    "Ground_", "Wall" or "EventBoard"
//     Size= 400, 10, 300
//   <Entity name="POS_Door" type="STARTPOINT">     a stand point
//   <ModelChunk Number="2">                        the model files, by ID:
//     <Model ID="0"><File>Role\Rowan\Rowan.xmf</File></Model>
//   <Entity name="Rowan" type="MODEL" ID="0">      a character, a start point ("SP_Door.L") or
//                                                  a plain model slot
//
// The file is right-handed and the game left-handed: z of every position and the matrix
// elements that mix z with the other axes change sign on reading (and back on writing).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scene/World.h"
#include "render/Camera.h"

// ---- Reading ---------------------------------------------------------------------------------

// Reads the world file `fileName` of the data folder "XWF" into `world`; false when the file
// cannot be read.
bool ReadWorldFile(const std::string& fileName, World& world);
// The same from the file's text (its final line break already dropped).
void ReadWorldText(std::string_view text, World& world);

// Centre, angles and axes of a box from its (sign-changed) world matrix.
void WorldMatrixToBox(AreaRectangle& box);

// The model files a world file lists, in ID order, as data names (".xmf" kept); nothing when
// the file has no "ModelChunk" or names a file outside "SceneBG" and "Role" (the message says
// which).
std::optional<std::vector<std::string>> ReadModelFileList(std::string_view text);

// A character entity of a world file: a brother ("Rowan", "Tobin") or an NPC (a name holding
// "NPC"), with the model file its ID picks and its (sign-changed) world matrix.
struct CharacterEntity {
    std::string name;
    int modelId = 0;
    math::Matrix matrix{};
};
std::vector<CharacterEntity> ReadCharacterEntities(std::string_view text);

// ---- Writing ---------------------------------------------------------------------------------

namespace scene {

// A view's camera from its eye and the point it looks at, with the near and far planes the
// scenes use.
render::Camera3D ViewCamera(const math::Vec3& eye, const math::Vec3& lookAt);

struct WorldCamera {
    std::string name;
    render::Camera3D camera;  // game (left-handed) coordinates
};

enum class BoxKind { Ground, Wall, EventBoard };

struct WorldBox {
    BoxKind kind = BoxKind::Ground;
    std::string name;  // starts with "Ground_", "Wall" or "EventBoard"
    math::Matrix matrix = math::Identity();  // game coordinates
    math::Vec3 size;
};

enum class PointKind { StandPoint, StartPoint };

struct WorldPoint {
    PointKind kind = PointKind::StartPoint;
    std::string name;  // the entity name: "POS_Door" or "SP_Door.L"
    math::Matrix matrix = math::Identity();  // game coordinates
};

struct WorldModel {
    std::string name;  // "Rowan", "Tobin", a name holding "NPC", or any other (a model slot)
    int modelId = 0;   // index into WorldFilePlan::modelFiles
    math::Matrix matrix = math::Identity();  // game coordinates
};

struct WorldFilePlan {
    std::vector<WorldCamera> cameras;
    std::vector<WorldBox> boxes;
    std::vector<WorldPoint> points;
    std::vector<std::string> modelFiles;  // data names: "Role\Rowan\Rowan.xmf"
    std::vector<WorldModel> models;
};

// The file's text; reading it back gives the records of the plan.
std::string WriteWorldFile(const WorldFilePlan& plan);

// The file's signs: the matrix of a box as the file stores it, and back (the change is its
// own inverse).
math::Matrix FlipBoxMatrix(const math::Matrix& matrix);
// Points and models change only the sign of the translation's z.
math::Matrix FlipPointMatrix(const math::Matrix& matrix);

}  // namespace scene
