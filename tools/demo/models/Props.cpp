// The props of the first act: the Hall's oil lamp (a flickering flame: a morph and a material
// animation), the Hall's glass cabinet (see-through parts drawn last and sorted) and the
// Gate's planter with the key in it (exported right-handed, in centimetres).
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "models/ModelKit.h"
#include "models/Models.h"
#include "platform/image/Image.h"
#include "render/ModelWriters.h"

namespace demo {

namespace {

// One full turn, used for the flame's flicker phase and the fern's leaf angles.
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A texture file name paired with its pixels; each prop builder collects them and WriteProp saves
// them beside the model.
struct Texture {
    std::string name;
    Canvas canvas;
};

// The id is one past the current material count, which matches the material's 1-based position
// once AddMaterial appends it; call AddMaterial before the next MaterialOf, or two materials share
// an id. Ambient copies the diffuse colour with alpha 1, and a texture name adds one wrapping
// texture layer.
render::ModelMaterial MaterialOf(render::ModelData& model, const std::string& name, render::ColorValue diffuse,
                                 const std::string& texture = {}) {
    render::ModelMaterial material;
    material.id = static_cast<int>(model.materials.size()) + 1;
    material.name = name;
    material.diffuse = diffuse;
    material.ambient = {diffuse.r, diffuse.g, diffuse.b, 1};
    material.specular = {0.2f, 0.2f, 0.2f, 1};
    material.shininess = 10;
    if (!texture.empty()) {
        material.layers.push_back({render::AddTexture(model.textures, texture), render::AddressMode::Wrap,
                                   render::AddressMode::Wrap, 0});
    }
    return material;
}

// Adds a material with its shader, returning the material's id.
int AddMaterial(render::ModelData& model, const render::ModelMaterial& material, uint32_t flags = 0,
                const render::BlendStage* blend = nullptr) {
    // Each material is appended with one shader, so materials and shaders stay in step by
    // position. flags replaces the default shader's flags, and a blend replaces only its first
    // stage.
    model.materials.push_back(material);
    render::ModelShader shader = render::DefaultShader(material);
    shader.flags = flags;
    if (blend) shader.blendStages[0] = *blend;
    model.shaders.push_back(shader);
    return material.id;
}

// A node at the model's root showing the next mesh.
void AddMeshNode(render::ModelData& model, const std::string& name, const MeshBuilder& mesh, int material) {
    // The node id is one past the node count, and index is the position the mesh gets when
    // appended below. The first call gives node 1, index 0 and mesh id 1.
    render::ModelNode node;
    node.id = static_cast<int>(model.nodes.size()) + 1;
    node.name = name;
    node.object = render::NodeObject::Mesh;
    node.index = static_cast<int>(model.meshes.size());
    node.visible = true;
    node.bind = math::Identity();
    model.nodes.push_back(node);
    // Props are unskinned, so their meshes carry no bone indices or weights.
    model.meshes.push_back(mesh.Finish(name, material, false));
    model.meshes.back().id = static_cast<int>(model.meshes.size());
}

render::ModelData NewProp(const std::string& name) {
    render::ModelData model;
    model.name = name;
    model.frameRate = 30.0f;
    model.editor = render::ModelEditor::Max;
    return model;
}

// Ordinary transparency: source times its alpha plus destination times one minus that alpha.
const render::BlendStage kSeeThrough{render::BlendFactor::SrcAlpha, render::BlendFactor::InvSrcAlpha,
                                     render::BlendOp::Add, 0, false, 0};
// Additive: the source times its alpha is added to whatever is already drawn.
const render::BlendStage kGlow{render::BlendFactor::SrcAlpha, render::BlendFactor::One, render::BlendOp::Add, 0, false, 0};
const render::BlendStage kCutOut{render::BlendFactor::One, render::BlendFactor::Zero, render::BlendOp::None, 0, true, 128};

// --- The lamp -------------------------------------------------------------------------------

constexpr int kFlameFrames = 24;
// Centre height of the flame; its vertical radius is 0.035, so its bottom (kFlameY - 0.035) is the
// fixed point the flicker stretches from.
constexpr float kFlameY = 0.36f;

MeshBuilder FlameMesh() {
    MeshBuilder flame;
    flame.Ellipsoid({0, kFlameY, 0}, {0.012f, 0.035f, 0.012f}, 10, 8, {}, [](const Vec3&) { return Binding{}; });
    return flame;
}

// The flame's shape at a frame: taller and leaning as it flickers; the top moves most.
std::vector<Vec3> FlamePositions(const std::vector<Vec3>& rest, int frame) {
    // One full cycle over kFlameFrames, so frame 24 gives the same shape as frame 0.
    const float phase = kTwoPi * static_cast<float>(frame) / kFlameFrames;
    // For example, frame 6 (phase π/2) gives 1 + 0.18 − 0.07 = 1.11; the stretch always lies
    // between 0.75 and 1.25.
    const float stretch = 1.0f + 0.18f * std::sin(phase) + 0.07f * std::sin(3.0f * phase);
    const float sway = 0.006f * std::sin(2.0f * phase + 0.5f);
    std::vector<Vec3> shaped;
    for (const Vec3& p : rest) {
        // Height above the flame's bottom: 0 at the bottom pole and 0.07 at the top.
        const float up = p.y - (kFlameY - 0.035f);
        // Sway grows with height, so the bottom stays put and the top moves by the full sway. The
        // top vertex, for example, rises to 0.07 × stretch above the bottom.
        shaped.push_back({p.x + sway * up / 0.07f, kFlameY - 0.035f + up * stretch, p.z});
    }
    return shaped;
}

// Starts fully transparent in the edge colour and draws discs from radius 16 down to 1, each
// smaller one over the last. Colour goes from edge toward core and alpha is 255·(1 − t²): the
// outer disc (t = 1) has alpha 0 and radius 8 (t = 0.5) has 191.
Canvas FlameTexture(Colour core, Colour edge) {
    Canvas canvas(32, 32, {edge.r, edge.g, edge.b, 0});
    for (int ring = 16; ring > 0; --ring) {
        const float t = static_cast<float>(ring) / 16.0f;
        Colour colour = Mix(core, edge, t);
        colour.a = static_cast<uint8_t>(255 * (1.0f - t * t));
        canvas.Disc(16, 16, static_cast<float>(ring), colour);
    }
    return canvas;
}

render::ModelData Lamp(std::vector<Texture>& textures) {
    render::ModelData model = NewProp("Lamp");
    const int brass = AddMaterial(model, MaterialOf(model, "Brass", {0.85f, 0.7f, 0.35f, 1}, "brass.tga"),
                                  render::kShaderSpecular);
    render::ModelMaterial flameMaterial = MaterialOf(model, "Flame", {1, 0.8f, 0.4f, 0.9f}, "flame_a.tga");
    // Set before AddMaterial stores the material, so the stored copy glows.
    flameMaterial.emissive = {1, 0.6f, 0.2f, 1};
    const int flame = AddMaterial(model, flameMaterial, render::kShaderLightingOff | render::kShaderDepthWriteOff, &kGlow);
    const int glass = AddMaterial(model, MaterialOf(model, "Glass", {0.8f, 0.9f, 1.0f, 0.25f}),
                                  render::kShaderDepthWriteOff, &kSeeThrough);

    MeshBuilder base;
    const UvRect all;
    // A flat disc of radius 0.08 from y 0.03 down to 0, capped at both ends.
    base.Tube({0, 0.03f, 0}, {0, 0, 0}, 20, 1, [](float) { return Vec2{0.08f, 0.08f}; }, all, {}, true, true);
    // The stem runs downward, widening from 0.012 at the top (t = 0) to 0.022 at the bottom.
    base.Tube({0, 0.25f, 0}, {0, 0.03f, 0}, 12, 3, [](float t) { return Vec2{1, 1} * (0.012f + 0.01f * t); }, all, {},
              false, false);
    base.Ellipsoid({0, 0.28f, 0}, {0.06f, 0.035f, 0.06f}, 16, 8, all, [](const Vec3&) { return Binding{}; });
    // The order of these calls fixes the meshes' positions: Base 0, Flame 1, Chimney 2.
    AddMeshNode(model, "Base", base, brass);
    AddMeshNode(model, "Flame", FlameMesh(), flame);
    MeshBuilder chimney;
    // The radius runs from 0.025 at the top (y 0.44) to 0.045 at t ≈ 0.52 and back to about 0.028
    // at the bottom, giving a bulging glass.
    chimney.Tube({0, 0.44f, 0}, {0, 0.3f, 0}, 16, 4, [](float t) { return Vec2{1, 1} * (0.025f + 0.02f * std::sin(3.0f * t)); },
                 all, {}, false, false);
    AddMeshNode(model, "Chimney_ALPHA", chimney, glass);

    // The flame flickers: its shape every other frame, the last one equal to the first.
    render::ModelMorph flicker;
    flicker.id = 1;
    flicker.name = "Flicker";
    // Keys at frames 0, 2, …, 24 make 13 keys.
    flicker.duration = kFlameFrames;
    render::MorphTrack& track = flicker.tracks.emplace_back();
    // The flame mesh's id, which AddMeshNode set to 2; model.meshes[1] below is the same mesh by
    // position.
    track.mesh = 2;
    // Nothing below changes model.meshes before the loop ends, so this reference stays valid
    // through it.
    const std::vector<Vec3>& rest = model.meshes[1].positions;
    track.positions.vertexCount = static_cast<int>(rest.size());
    track.positions.channel.interpolation = render::Interpolation::Linear;
    for (int frame = 0; frame <= kFlameFrames; frame += 2) {
        // frame % kFlameFrames makes the key at 24 use frame 0's shape, so the loop closes without
        // a jump. Each key holds the positions of every vertex.
        track.positions.channel.keys.push_back({static_cast<uint32_t>(frame), FlamePositions(rest, frame % kFlameFrames)});
    }
    model.morphs = {flicker};

    // Its colour glows between orange and yellow, and its picture alternates.
    render::MaterialAnimation glow;
    glow.id = 1;
    glow.name = "Glow";
    glow.duration = kFlameFrames;
    render::MaterialTrack& colours = glow.tracks.emplace_back();
    colours.material = flame;
    // Orange at 0 and 24 and yellow at 12, so the colour loops without a jump; diffuse below
    // follows the same three key times.
    colours.emissive = {render::Interpolation::Linear,
                        {{0, {1, 0.55f, 0.15f, 1}}, {12, {1, 0.85f, 0.35f, 1}}, {24, {1, 0.55f, 0.15f, 1}}}};
    colours.diffuse = {render::Interpolation::Linear,
                       {{0, {1, 0.8f, 0.4f, 0.9f}}, {12, {1, 0.95f, 0.6f, 0.8f}}, {24, {1, 0.8f, 0.4f, 0.9f}}}};
    render::TextureTrack& pictures = colours.textures.emplace_back();
    pictures.order = 1;
    pictures.keys = {{0, render::AddTexture(model.textures, "flame_a.tga")},
                     {12, render::AddTexture(model.textures, "flame_b.tga")}};
    model.materialAnimations = {glow};

    Canvas metal(64, 64);
    FillRegion(metal, 0, 0, 64, 64, {236, 204, 120}, {150, 110, 50});
    // Faint horizontal lines at y = 4, 12, …, 60.
    Stripes(metal, 0, 0, 64, 64, 8, false, {255, 240, 200, 60});
    textures.push_back({"brass.tga", metal});
    // These file names match the ones the materials and the picture track registered, so the
    // written files are the ones they name.
    textures.push_back({"flame_a.tga", FlameTexture({255, 250, 210}, {255, 120, 20})});
    textures.push_back({"flame_b.tga", FlameTexture({255, 255, 240}, {255, 170, 40})});
    return model;
}

// --- The cabinet ----------------------------------------------------------------------------

// Two crossed leaves, each seen from both sides.
void Frond(MeshBuilder& mesh, const Vec3& root, float angle, float length) {
    // The tip rises by length and leans half a length toward angle. side is horizontal and square
    // to that lean, since (sin, 0, cos)·(cos, 0, −sin) = 0, so the quad is 0.08 wide.
    const Vec3 tip = root + Vec3{std::sin(angle) * length * 0.5f, length, std::cos(angle) * length * 0.5f};
    const Vec3 side{std::cos(angle) * 0.04f, 0, -std::sin(angle) * 0.04f};
    // The normal is left unscaled; Vertex normalises it.
    const Vec3 normal = math::Cross(tip - root, side);
    // v is 1 at the root and 0 at the tip, so the texture's top lies at the frond's tip.
    const int a = mesh.Vertex(root - side, normal, {0, 1}, {});
    const int b = mesh.Vertex(root + side, normal, {1, 1}, {});
    const int c = mesh.Vertex(tip + side, normal, {1, 0}, {});
    const int d = mesh.Vertex(tip - side, normal, {0, 0}, {});
    mesh.Triangle(a, b, c);
    mesh.Triangle(a, c, d);
}

render::ModelData Cabinet(std::vector<Texture>& textures) {
    render::ModelData model = NewProp("Cabinet");
    // Wood is opaque; glass is drawn see-through without writing depth and with specular; leaves
    // use the cut-out blend.
    const int wood = AddMaterial(model, MaterialOf(model, "Wood", {1, 1, 1, 1}, "wood.tga"));
    const int glass = AddMaterial(model, MaterialOf(model, "Glass", {0.75f, 0.88f, 0.95f, 0.3f}),
                                  render::kShaderDepthWriteOff | render::kShaderSpecular, &kSeeThrough);
    const int leaves = AddMaterial(model, MaterialOf(model, "Leaves", {1, 1, 1, 1}, "leaves.tga"), 0, &kCutOut);

    const UvRect all;
    MeshBuilder frame;
    // Half width, half depth, height and board thickness; the front, where the doors go, is at z =
    // -d.
    const float w = 0.45f, d = 0.2f, h = 1.6f, t = 0.025f;
    frame.Box({-w, 0, d - t}, {w, h, d}, all, {});          // back
    frame.Box({-w, 0, -d}, {-w + t, h, d}, all, {});        // sides
    frame.Box({w - t, 0, -d}, {w, h, d}, all, {});
    frame.Box({-w, 0, -d}, {w, 0.1f, d}, all, {});          // plinth
    frame.Box({-w - 0.02f, h - t, -d - 0.02f}, {w + 0.02f, h, d + 0.02f}, all, {});  // top
    // The post sits at the front between the two doors, whose inner edges stop at x = ±0.01.
    frame.Box({-0.01f, 0.1f, -d}, {0.01f, h - t, -d + t}, all, {});  // middle post
    AddMeshNode(model, "Cabinet", frame, wood);

    for (const auto& [name, x0, x1] : {std::tuple{"Door_ALPHA_Left", -w + t, -0.01f}, std::tuple{"Door_ALPHA_Right", 0.01f, w - t}}) {
        MeshBuilder pane;
        // Each door pane is 0.01 thick, centred on the front plane z = -d.
        pane.Box({x0, 0.1f, -d - 0.005f}, {x1, h - t, -d + 0.005f}, all, {});
        AddMeshNode(model, name, pane, glass);
    }
    for (const auto& [name, y] : {std::pair{"ALPHA_1", 1.1f}, std::pair{"ALPHA_2", 0.6f}}) {
        MeshBuilder shelf;
        // Glass shelves 0.01 thick between the side walls, at heights 1.1 and 0.6.
        shelf.Box({-w + t, y, -d + t}, {w - t, y + 0.01f, d - t}, all, {});
        AddMeshNode(model, name, shelf, glass);
    }
    MeshBuilder fern;
    // Seven fronds spaced a seventh of a turn apart from a root on the cabinet's top; lengths
    // cycle 0.25, 0.28, 0.31.
    for (int i = 0; i < 7; ++i) Frond(fern, {0.15f, h, 0}, kTwoPi * static_cast<float>(i) / 7.0f, 0.25f + 0.03f * (i % 3));
    AddMeshNode(model, "Fern_ALPHABOTH", fern, leaves);

    Canvas planks(64, 64);
    FillRegion(planks, 0, 0, 64, 64, {128, 84, 50}, {96, 60, 34});
    // Grain lines every 16 pixels from x = 8, then 200 darker flecks.
    Stripes(planks, 0, 0, 64, 64, 16, true, {60, 36, 20, 200});
    Speckle(planks, 0, 0, 64, 64, 200, {70, 44, 24}, 5);
    textures.push_back({"wood.tga", planks});
    Canvas leaf(64, 64, {40, 90, 40, 0});
    for (int y = 0; y < 64; ++y) {
        // Half-width of the leaf on this row: 0 on row 0 and 30 at row 32, so the leaf is
        // lens-shaped on a transparent ground.
        const float half = 30.0f * std::sin(std::numbers::pi_v<float> * static_cast<float>(y) / 64.0f);
        leaf.FillRect(static_cast<int>(32 - half), y, static_cast<int>(2 * half), 1, Mix({70, 140, 60}, {30, 80, 30}, y / 64.0f));
    }
    // A two-pixel midrib down the centre.
    leaf.FillRect(31, 0, 2, 64, {40, 70, 30});
    textures.push_back({"leaves.tga", leaf});
    return model;
}

// --- The planter ----------------------------------------------------------------------------

render::ModelData Planter(std::vector<Texture>& textures) {
    render::ModelData model = NewProp("Planter");
    const int stone = AddMaterial(model, MaterialOf(model, "Stone", {1, 1, 1, 1}, "stone.tga"));
    const int soil = AddMaterial(model, MaterialOf(model, "Soil", {0.25f, 0.18f, 0.12f, 1}));
    const int shrub = AddMaterial(model, MaterialOf(model, "Shrub", {1, 1, 1, 1}, "shrub.tga"));
    const int brass = AddMaterial(model, MaterialOf(model, "KeyBrass", {0.9f, 0.75f, 0.3f, 1}), render::kShaderSpecular);

    const UvRect all;
    MeshBuilder box;
    // Walls 0.05 thick stand to h - 0.05; only the front gets a rim above that.
    const float w = 0.4f, d = 0.3f, h = 0.45f, t = 0.05f;
    box.Box({-w, 0, -d}, {w, h - 0.05f, -d + t}, all, {});
    box.Box({-w, 0, d - t}, {w, h - 0.05f, d}, all, {});
    box.Box({-w, 0, -d}, {-w + t, h - 0.05f, d}, all, {});
    box.Box({w - t, 0, -d}, {w, h - 0.05f, d}, all, {});
    box.Box({-w - 0.03f, h - 0.05f, -d - 0.03f}, {w + 0.03f, h, -d + t}, all, {});  // the rim's front
    AddMeshNode(model, "Planter", box, stone);
    MeshBuilder earth;
    // A soil slab 0.04 thick whose top is 0.08 below the planter's top, inside the walls.
    earth.Box({-w + t, h - 0.12f, -d + t}, {w - t, h - 0.08f, d - t}, all, {});
    AddMeshNode(model, "Soil", earth, soil);
    MeshBuilder bush;
    bush.Ellipsoid({-0.08f, h + 0.12f, 0.02f}, {0.26f, 0.22f, 0.2f}, 16, 10, all, [](const Vec3&) { return Binding{}; });
    AddMeshNode(model, "Shrub", bush, shrub);
    // The key lies half in the soil on the planter's right, where only a careful look finds it.
    MeshBuilder key;
    // The shaft spans h - 0.09 to h - 0.075 and the soil top is at h - 0.08, so the shaft
    // straddles the surface. The bow's centre at x 0.28 with radius 0.022 overlaps the shaft's end
    // at 0.26.
    key.Box({0.18f, h - 0.09f, -0.12f}, {0.26f, h - 0.075f, -0.105f}, all, {});
    key.Ellipsoid({0.28f, h - 0.082f, -0.1125f}, {0.022f, 0.012f, 0.022f}, 10, 6, all, [](const Vec3&) { return Binding{}; });
    AddMeshNode(model, "Key", key, brass);

    Canvas stoneTexture(64, 64);
    FillRegion(stoneTexture, 0, 0, 64, 64, {168, 162, 150}, {130, 124, 114});
    Speckle(stoneTexture, 0, 0, 64, 64, 500, {96, 92, 86}, 3);
    // Course lines at y = 10, 31 and 52 over 500 darker flecks.
    Stripes(stoneTexture, 0, 0, 64, 64, 21, false, {80, 76, 70, 160});
    textures.push_back({"stone.tga", stoneTexture});
    Canvas foliage(64, 64, {48, 92, 44});
    // Two layers of flecks, lighter then darker, with different seeds so they do not land on the
    // same pixels.
    Speckle(foliage, 0, 0, 64, 64, 900, {90, 150, 70}, 8);
    Speckle(foliage, 0, 0, 64, 64, 600, {24, 60, 26}, 9);
    textures.push_back({"shrub.tga", foliage});
    return model;
}

void WriteProp(DemoOutput& out, const std::string& folder, render::ModelData model, const std::vector<Texture>& textures) {
    const std::string name = model.name;
    // The model goes to folder + name + ".xmf"; a failed write aborts with the prop's name.
    if (!render::WriteModel(model, out.PathOf(folder + name + ".xmf"))) {
        throw std::runtime_error("cannot write the prop " + name);
    }
    // Each texture goes into the same folder as the model, encoded as TGA.
    for (const Texture& texture : textures) {
        out.WriteBytes(folder + texture.name, image::EncodeTga(texture.canvas.rgba(), texture.canvas.width(),
                                                               texture.canvas.height(), true));
    }
}

}  // namespace

void WriteProps(DemoOutput& out) {
    // The list is cleared between props so each folder gets only its own textures.
    std::vector<Texture> textures;
    WriteProp(out, "SceneBG/Hall/Lamp/", Lamp(textures), textures);
    textures.clear();
    WriteProp(out, "SceneBG/Hall/Cabinet/", Cabinet(textures), textures);
    textures.clear();
    render::ModelData planter = Planter(textures);
    // Made in metres, stored as its modelling tool wrote it: centimetres, right-handed.
    ScaleLengths(planter, 100.0f);
    MakeRightHanded(planter);
    // This folder is the one the scale table in WriteModelContent lists with factor 0.01, which
    // brings the ×100 back to metres.
    WriteProp(out, "SceneBG/Gate/Planter/", planter, textures);
}

}  // namespace demo
