// The demo's people: Rowan and Tobin, the brothers (Tobin younger and shorter, and made in
// centimetres), Rowan once more in a coat, and the warden of the gate, stockier and wearing a cap. Each is one skinned
// body of four bones a vertex at most, painted into one texture atlas.
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "models/Biped.h"
#include "models/Models.h"
#include "platform/image/Image.h"
#include "render/ModelWriters.h"

namespace demo {

namespace {

// Side of the square texture atlas in pixels; the seven regions below tile it exactly, and
// PixelRect turns a region's pixels into UVs against this size.
constexpr int kAtlas = 256;

// A figure's paint colours; detail picks the chest mark PaintClothes draws in the accent colour:
// five buttons, a horizontal band, or an off-centre disc.
struct Look {
    Colour skin, hair, top, accent, trousers, shoes;
    enum class Detail { Buttons, Stripe, Badge } detail;
};

// One entry per model the demo can build, looked up by role; the biped is made in metres and
// unitsPerMetre rescales the finished model.
struct Figure {
    const char* role;
    Biped biped;
    Look look;
    bool rightFootFirst;    // which foot is planted in the first half of the walk
    float unitsPerMetre;    // 100 for a figure made in centimetres
    bool compressed;        // a DXT1 DDS texture, else TGA
    bool fullMotionSet;     // running and the phone
    const char* wearer = nullptr;  // who wears this model when it is not the role's own
    // The name the mouth shapes carry: RowanCoat's shapes come out as Rowan_Lip1 to Rowan_Lip10,
    // so they belong to the speaker rather than to the model.
    std::string Speaker() const { return wearer ? wearer : role; }
};

// Positional initialisers follow the field order: the Biped as height, build, hat; the Look as
// skin, hair, top, accent, trousers, shoes. Only the warden has hat set and fullMotionSet cleared,
// so only it gets a cap mesh and only it lacks the run and phone motions. Only Tobin is in
// centimetres and only Tobin gets a DDS texture.
const Figure kFigures[] = {
    {"Rowan", {1.84f, 1.0f, false},
     {{226, 184, 150}, {70, 44, 30}, {44, 62, 112}, {210, 190, 120}, {186, 166, 128}, {92, 56, 34}, Look::Detail::Buttons},
     true, 1.0f, false, true},
    {"Tobin", {1.62f, 0.95f, false},
     {{238, 196, 164}, {186, 96, 40}, {62, 128, 70}, {236, 140, 40}, {48, 58, 92}, {232, 232, 226}, Look::Detail::Stripe},
     true, 100.0f, true, true},
    // Rowan in the long red coat of the Hall's coat stand.
    {"RowanCoat", {1.84f, 1.0f, false},
     {{226, 184, 150}, {70, 44, 30}, {150, 36, 32}, {230, 200, 120}, {120, 30, 28}, {92, 56, 34}, Look::Detail::Buttons},
     true, 1.0f, false, true, "Rowan"},
    {"NPC_Warden", {1.78f, 1.15f, true},
     {{212, 168, 136}, {150, 150, 150}, {78, 88, 110}, {214, 180, 70}, {44, 46, 56}, {30, 30, 34}, Look::Detail::Badge},
     false, 1.0f, false, false},
};

// Exact, case-sensitive match on the role name; an unknown role throws instead of falling back to
// some figure.
const Figure& FigureOf(const std::string& role) {
    for (const Figure& figure : kFigures) {
        if (role == figure.role) return figure;
    }
    throw std::runtime_error("the demo has no character " + role);
}

// Atlas regions in pixels.
struct Region {
    // Half-open pixel bounds, with x1 and y1 exclusive, as the paint loops use them. Upper and
    // Lower split at the vertical middle: the sleeve's rows 192 to 256 become 192 to 224 for the
    // upper arm and 224 to 256 for the forearm.
    int x0, y0, x1, y1;
    UvRect Uv() const { return PixelRect(x0, y0, x1, y1, kAtlas); }
    UvRect Upper() const { return PixelRect(x0, y0, x1, (y0 + y1) / 2, kAtlas); }
    UvRect Lower() const { return PixelRect(x0, (y0 + y1) / 2, x1, y1, kAtlas); }
    // Maps a share of the region to a pixel, truncating; in the head region X(0.57) is 72 and
    // Y(0.47) is 60.
    int X(float u) const { return x0 + static_cast<int>(u * static_cast<float>(x1 - x0)); }
    int Y(float v) const { return y0 + static_cast<int>(v * static_cast<float>(y1 - y0)); }
};
constexpr Region kHeadRegion{0, 0, 128, 128};
constexpr Region kTopRegion{128, 0, 256, 128};
constexpr Region kTrousersRegion{0, 128, 128, 192};
constexpr Region kShoesRegion{128, 128, 192, 192};
constexpr Region kSkinRegion{192, 128, 256, 192};
constexpr Region kCapRegion{0, 192, 128, 256};
constexpr Region kSleeveRegion{128, 192, 256, 256};

// Where the torso's trousers begin on its texture (the torso runs from 0.82 to 0.45 of the
// height, the waist is at 0.53).
constexpr float kWaistV = (0.82f - 0.53f) / 0.37f;

struct Head {
    Vec3 centre, radii;
    float mouthY = 0;
    // acos of the mouth's height relative to the head's vertical radius, divided by π: 0 at the
    // top of the head, 1 at the bottom. With mouthY 0.55 radii below the centre, this gives
    // acos(-0.55)/π ≈ 0.685.
    float MouthV() const { return std::acos((mouthY - centre.y) / radii.y) / std::numbers::pi_v<float>; }
};

// The head's width grows only with the square root of build, so the warden's 1.15 widens it by
// about 1.07. For Rowan (1.84) the centre is at 1.702, radii.y is about 0.1435 and the mouth is at
// about 1.623.
Head HeadOf(const Biped& biped) {
    Head head;
    head.centre = {0, biped.H(0.925f), biped.H(-0.005f)};
    head.radii = {biped.H(0.058f) * std::sqrt(biped.build), biped.H(0.078f), biped.H(0.068f)};
    head.mouthY = head.centre.y - 0.55f * head.radii.y;
    return head;
}

// The blend target takes c's own alpha, so only the colour channels move toward black or white.
Colour Darker(Colour c, float amount) { return Mix(c, {0, 0, 0, c.a}, amount); }
Colour Lighter(Colour c, float amount) { return Mix(c, {255, 255, 255, c.a}, amount); }

void PaintHead(Canvas& canvas, const Look& look, const Head& head) {
    const Region& r = kHeadRegion;
    for (int y = r.y0; y < r.y1; ++y) {
        // v and u are sampled at pixel centres, hence the half-pixel offset.
        const float v = (static_cast<float>(y - r.y0) + 0.5f) / static_cast<float>(r.y1 - r.y0);
        for (int x = r.x0; x < r.x1; ++x) {
            const float u = (static_cast<float>(x - r.x0) + 0.5f) / static_cast<float>(r.x1 - r.x0);
            // The hair comes down to the brow at the front and to the nape at the back.
            const float hairline = 0.30f + 0.32f * std::pow(std::fabs(u - 0.5f) * 2.0f, 1.5f);
            // The hairline is at v 0.30 in the middle (u = 0.5) and 0.62 at the edges (u = 0 or
            // 1). Hair darkens toward the hairline; skin darkens over the whole height of the
            // region.
            const Colour colour = v < hairline ? Mix(look.hair, Darker(look.hair, 0.3f), v / hairline)
                                               : Mix(look.skin, Darker(look.skin, 0.15f), v);
            canvas.FillRect(x, y, 1, 1, colour);
        }
    }
    Speckle(canvas, r.x0, r.y0, r.x1, r.Y(0.3f), 300, Darker(look.hair, 0.4f), 11);
    // Eyes sit 0.07 of the region's width either side of the centre at v 0.47, each with a brow
    // strip above it at v 0.42.
    for (const float side : {-1.0f, 1.0f}) {
        const float eyeX = static_cast<float>(r.X(0.5f + side * 0.07f));
        const float eyeY = static_cast<float>(r.Y(0.47f));
        canvas.Disc(eyeX, eyeY, 3.2f, {245, 245, 240});
        canvas.Disc(eyeX, eyeY, 1.8f, {50, 60, 70});
        canvas.FillRect(static_cast<int>(eyeX) - 4, r.Y(0.42f), 8, 2, Darker(look.hair, 0.2f));
    }
    canvas.Disc(static_cast<float>(r.X(0.5f)), static_cast<float>(r.Y(0.56f)), 2.5f, Darker(look.skin, 0.12f));
    // The mouth lies on the line where the jaw parts from the head: opening the jaw stretches it.
    const float mouth = head.MouthV();
    // A 3-pixel lip band centred on the mouth row, then a darker 2-pixel line from that row. For
    // Rowan, v ≈ 0.685 puts it at row 87, with widths of 15 and 11 pixels.
    canvas.FillRect(r.X(0.5f - 0.055f), r.Y(mouth) - 1, r.X(0.5f + 0.055f) - r.X(0.5f - 0.055f), 3, {128, 44, 44});
    canvas.FillRect(r.X(0.5f - 0.04f), r.Y(mouth), r.X(0.5f + 0.04f) - r.X(0.5f - 0.04f), 2, {60, 16, 20});
}

void PaintClothes(Canvas& canvas, const Look& look) {
    const Region& top = kTopRegion;
    // The upper part of the top region is the shirt and the lower part the trousers, split at
    // kWaistV ≈ 0.784, row 100. The belt covers rows 97 to 100.
    FillRegion(canvas, top.x0, top.y0, top.x1, top.Y(kWaistV), Lighter(look.top, 0.08f), Darker(look.top, 0.15f));
    FillRegion(canvas, top.x0, top.Y(kWaistV), top.x1, top.y1, look.trousers, Darker(look.trousers, 0.1f));
    canvas.FillRect(top.x0, top.Y(kWaistV) - 3, top.x1 - top.x0, 4, {40, 30, 24});  // belt
    canvas.FillRect(top.x0, top.y0, top.x1 - top.x0, 5, Darker(look.top, 0.35f));   // collar
    Stripes(canvas, top.x0, top.y0, top.x1, top.Y(kWaistV), 6, true, {0, 0, 0, 18});
    switch (look.detail) {
        case Look::Detail::Buttons:
            // Buttons at v 0.12, 0.25, 0.38, 0.51 and 0.64, all above the waist at about 0.784.
            for (int i = 0; i < 5; ++i) {
                canvas.Disc(static_cast<float>(top.X(0.5f)), static_cast<float>(top.Y(0.12f + 0.13f * i)), 1.8f, look.accent);
            }
            break;
        case Look::Detail::Stripe: canvas.FillRect(top.x0, top.Y(0.32f), top.x1 - top.x0, 8, look.accent); break;
        case Look::Detail::Badge:
            canvas.Disc(static_cast<float>(top.X(0.62f)), static_cast<float>(top.Y(0.28f)), 4.5f, look.accent);
            break;
    }
    // Both arms share this region: its upper half dresses the upper arm and its lower half the
    // forearm, so the cuffs along the bottom edge land at the wrists.
    const Region& sleeve = kSleeveRegion;
    FillRegion(canvas, sleeve.x0, sleeve.y0, sleeve.x1, sleeve.y1, look.top, Darker(look.top, 0.2f));
    canvas.FillRect(sleeve.x0, sleeve.y1 - 5, sleeve.x1 - sleeve.x0, 5, Darker(look.top, 0.45f));  // cuffs

    // The thighs use the upper half and the calves the lower half; the seams run at a quarter and
    // at three quarters of the width.
    const Region& legs = kTrousersRegion;
    FillRegion(canvas, legs.x0, legs.y0, legs.x1, legs.y1, look.trousers, Darker(look.trousers, 0.2f));
    for (const float seam : {0.25f, 0.75f}) canvas.FillRect(legs.X(seam), legs.y0, 1, legs.y1 - legs.y0, Darker(look.trousers, 0.35f));
    canvas.FillRect(legs.x0, legs.y1 - 3, legs.x1 - legs.x0, 3, Darker(look.trousers, 0.4f));  // hems

    const Region& shoes = kShoesRegion;
    FillRegion(canvas, shoes.x0, shoes.y0, shoes.x1, shoes.y1, look.shoes, Darker(look.shoes, 0.25f));
    // The soles take the region from v 0.72 down, rows 174 to 192.
    canvas.FillRect(shoes.x0, shoes.Y(0.72f), shoes.x1 - shoes.x0, shoes.y1 - shoes.Y(0.72f), {58, 50, 44});  // soles

    // The plain skin area dresses the neck and the hands.
    FillRegion(canvas, kSkinRegion.x0, kSkinRegion.y0, kSkinRegion.x1, kSkinRegion.y1, look.skin, Darker(look.skin, 0.12f));

    // Painted for every figure, whether or not it gets a cap mesh.
    const Region& cap = kCapRegion;
    FillRegion(canvas, cap.x0, cap.y0, cap.x1, cap.y1, {34, 36, 46}, {20, 22, 28});
    canvas.Disc(static_cast<float>(cap.X(0.5f)), static_cast<float>(cap.Y(0.45f)), 5.0f, look.accent);
}

Canvas PaintAtlas(const Look& look, const Head& head) {
    // Starts filled with skin colour; the painted regions do not overlap, so the order of the two
    // painters does not matter.
    Canvas canvas(kAtlas, kAtlas, look.skin);
    PaintHead(canvas, look, head);
    PaintClothes(canvas, look);
    return canvas;
}

// The jaw holds the front of the head below the mouth, fading in over a band.
Binding HeadBinding(const Head& head, const Vec3& p) {
    // The weight ramps from 0 at the mouth line to 1 at 0.14 radii below it; the front ramps from
    // 0.15 radii ahead of the centre (the figure faces -z) over 0.35 radii. A point 0.07 radii
    // below the mouth and 0.325 radii forward gets 0.5 × 0.5 = 0.25: head 0.75, jaw 0.25. Points
    // at or above the mouth, or toward the back, follow only the head.
    const float below = std::clamp((head.mouthY - p.y) / (0.14f * head.radii.y), 0.0f, 1.0f);
    const float front = std::clamp((head.centre.z - p.z - 0.15f * head.radii.z) / (0.35f * head.radii.z), 0.0f, 1.0f);
    const float jaw = below * front;
    if (jaw <= 0.0f) return {{kHead, 1.0f}};
    if (jaw >= 1.0f) return {{kJaw, 1.0f}};
    return {{kHead, 1.0f - jaw}, {kJaw, jaw}};
}

// The torso's half-width and half-depth (shares of the height) at heights from the hips up.
Vec2 TorsoRadius(const Biped& biped, float y) {
    struct Ring {
        float y, across, deep;
    };
    constexpr Ring kRings[] = {{0.45f, 0.088f, 0.060f}, {0.53f, 0.085f, 0.058f}, {0.60f, 0.075f, 0.052f},
                               {0.70f, 0.090f, 0.060f}, {0.77f, 0.095f, 0.058f}, {0.82f, 0.035f, 0.035f}};
    // Finds the ring pair that brackets y and blends linearly; heights outside 0.45 to 0.82 clamp
    // to the end rings. At y = 0.65 it blends the 0.60 and 0.70 rings with t = 0.5: 0.0825 across
    // and 0.056 deep, both times the height. Width scales with build, depth with its square root.
    size_t i = 1;
    while (i + 1 < std::size(kRings) && y > kRings[i].y) ++i;
    const Ring& a = kRings[i - 1];
    const Ring& b = kRings[i];
    const float t = std::clamp((y - a.y) / (b.y - a.y), 0.0f, 1.0f);
    return {biped.H(a.across + (b.across - a.across) * t) * biped.build,
            biped.H(a.deep + (b.deep - a.deep) * t) * std::sqrt(biped.build)};
}

render::ModelMesh BodyMesh(const Biped& biped, const Head& head) {
    MeshBuilder body;
    const float top = 0.82f, bottom = 0.45f;
    auto torsoT = [&](float y) { return (top - y) / (top - bottom); };
    // t runs from the top of the torso (0.82) at 0 to the hips (0.45) at 1. The bone stations are
    // given as heights through torsoT, so 0.84 maps to about -0.054, just past the top end, and
    // 0.50 to about 0.865.
    body.Tube({0, biped.H(top), 0}, {0, biped.H(bottom), 0}, 16, 10,
              [&](float t) { return TorsoRadius(biped, top - t * (top - bottom)); }, kTopRegion.Uv(),
              {{torsoT(0.84f), kNeck}, {torsoT(0.78f), kSpine1}, {torsoT(0.69f), kSpine1}, {torsoT(0.58f), kSpine},
               {torsoT(0.50f), kPelvis}},
              true, true);
    // The neck tube has a fixed radius and blends from head to neck to Spine1 down its length.
    body.Tube({0, biped.H(0.875f), 0}, {0, biped.H(0.80f), 0}, 12, 3,
              [&](float) { return Vec2{biped.H(0.028f), biped.H(0.028f)}; }, kSkinRegion.Uv(),
              {{0.0f, kHead}, {0.45f, kNeck}, {1.05f, kSpine1}}, false, false);
    // Each head vertex gets its own head and jaw weights from HeadBinding, which lets the jaw
    // motions open the mouth.
    body.Ellipsoid(head.centre, head.radii, 24, 20, kHeadRegion.Uv(), [&head](const Vec3& p) { return HeadBinding(head, p); });

    for (const Side side : {Side::Left, Side::Right}) {
        const int clavicle = SideNode(side, kLClavicle), upper = SideNode(side, kLUpperArm);
        const int fore = SideNode(side, kLForearm), hand = SideNode(side, kLHand);
        // The sleeve starts a little above the upper-arm joint. The shoulder round below is moved
        // inward toward the body's midline (toward -x on the left, +x on the right) and split
        // evenly between clavicle and upper arm to cover the join.
        const Vec3 shoulder = biped.JointPosition(upper) + Vec3{0, biped.H(0.012f), 0};
        const Vec3 elbow = biped.JointPosition(fore), wrist = biped.JointPosition(hand);
        // The shoulder's round joins the torso to the arm.
        body.Ellipsoid(biped.JointPosition(upper) - Vec3{biped.H(0.012f) * (side == Side::Left ? 1.0f : -1.0f), 0, 0},
                       {biped.H(0.042f), biped.H(0.036f), biped.H(0.04f)}, 12, 8, kSleeveRegion.Upper(),
                       [clavicle, upper](const Vec3&) { return Binding{{clavicle, 0.5f}, {upper, 0.5f}}; });
        // The upper arm tapers from 0.034 to 0.028 of the height and the forearm from 0.028 to
        // 0.021, so the two meet at the elbow with the same radius.
        body.Tube(shoulder, elbow, 12, 6,
                  [&](float t) { return Vec2{1, 1} * biped.H(0.034f - 0.006f * t); }, kSleeveRegion.Upper(),
                  {{-0.15f, clavicle}, {0.15f, upper}, {0.85f, upper}, {1.15f, fore}}, true, false);
        body.Tube(elbow, wrist, 12, 6, [&](float t) { return Vec2{1, 1} * biped.H(0.028f - 0.007f * t); },
                  kSleeveRegion.Lower(), {{-0.15f, upper}, {0.15f, fore}, {0.85f, fore}, {1.1f, hand}}, false, true);
        // The hand hangs below the wrist and follows only the hand bone.
        body.Ellipsoid(wrist - Vec3{0, biped.H(0.045f), biped.H(0.005f)},
                       {biped.H(0.018f), biped.H(0.05f), biped.H(0.03f)}, 10, 8, kSkinRegion.Uv(),
                       [hand](const Vec3&) { return Binding{{hand, 1.0f}}; });

        const int thigh = SideNode(side, kLThigh), calf = SideNode(side, kLCalf);
        const int foot = SideNode(side, kLFoot), toe = SideNode(side, kLToe);
        // The hip and ankle ends are raised slightly above their joints. Only the thigh's width
        // grows with build; it tapers from 0.062 to 0.043 of the height.
        const Vec3 hip = biped.JointPosition(thigh) + Vec3{0, biped.H(0.01f), 0};
        const Vec3 knee = biped.JointPosition(calf);
        const Vec3 ankle = biped.JointPosition(foot) + Vec3{0, biped.H(0.02f), 0};
        body.Tube(hip, knee, 14, 8,
                  [&](float t) { return Vec2{biped.H(0.062f - 0.019f * t) * biped.build, biped.H(0.062f - 0.019f * t)}; },
                  kTrousersRegion.Upper(), {{-0.1f, kPelvis}, {0.12f, thigh}, {0.85f, thigh}, {1.15f, calf}}, true, false);
        body.Tube(knee, ankle, 14, 8, [&](float t) { return Vec2{1, 1} * biped.H(0.042f - 0.012f * t); },
                  kTrousersRegion.Lower(), {{-0.15f, thigh}, {0.15f, calf}, {0.85f, calf}, {1.1f, foot}}, false, true);
        const float toeZ = biped.JointPosition(toe).z;
        body.Ellipsoid({biped.JointPosition(foot).x, biped.H(0.03f), biped.H(-0.028f)},
                       {biped.H(0.033f) * std::sqrt(biped.build), biped.H(0.032f), biped.H(0.078f)}, 12, 8,
                       kShoesRegion.Uv(), [&](const Vec3& p) {
                           const float w = std::clamp((toeZ + biped.H(0.01f) - p.z) / biped.H(0.02f), 0.0f, 1.0f);
                           return w <= 0.0f ? Binding{{foot, 1.0f}} : Binding{{foot, 1.0f - w}, {toe, w}};
                       });
    }
    render::ModelMesh mesh = body.Finish("Body", 1, true);
    return mesh;
}

// The warden's cap, made in the cap node's own space.
render::ModelMesh CapMesh(const Biped& biped) {
    MeshBuilder cap;
    const UvRect uv = kCapRegion.Uv();
    // Built around the cap node's origin, which Joints() places on the crown under the head. The
    // box is a brim reaching forward along -z.
    cap.Tube({0, -biped.H(0.02f), 0}, {0, biped.H(0.035f), 0}, 16, 2,
             [&](float) { return Vec2{biped.H(0.062f) * std::sqrt(biped.build), biped.H(0.07f)}; }, uv, {}, false, true);
    cap.Box({-biped.H(0.055f), -biped.H(0.022f), -biped.H(0.13f)}, {biped.H(0.055f), -biped.H(0.012f), -biped.H(0.05f)},
            uv, {});
    return cap.Finish("Cap", 1, false);
}

// The same name goes into the material and onto the written file, so both depend on the compressed
// flag.
std::string TextureName(const Figure& figure) { return std::string(figure.role) + (figure.compressed ? ".dds" : ".tga"); }

}  // namespace

// Backslash-separated for the world file; WriteCharacter writes the same relative path with
// forward slashes.
std::string RoleModelName(const std::string& role) { return "Role\\" + role + "\\" + role + ".xmf"; }

render::ModelData BuildCharacter(const std::string& role) {
    const Figure& figure = FigureOf(role);
    const Head head = HeadOf(figure.biped);
    const std::vector<Joint> joints = figure.biped.Joints();
    render::ModelData model;
    model.name = figure.role;
    // The model's rate is copied into every motion further down.
    model.frameRate = 30.0f;
    model.editor = render::ModelEditor::Max;
    model.nodes = NodesOf(joints);

    render::ModelMaterial material;
    material.id = 1;
    material.name = figure.role;
    material.ambient = material.diffuse = {1, 1, 1, 1};
    material.specular = {0.15f, 0.15f, 0.15f, 1};
    material.shininess = 12;
    material.layers.push_back({render::AddTexture(model.textures, TextureName(figure)), render::AddressMode::Clamp,
                               render::AddressMode::Clamp, 0});
    model.materials = {material};
    model.shaders = {render::DefaultShader(material)};

    model.meshes.push_back(BodyMesh(figure.biped, head));
    // Bone offsets come from the same bind-pose joints the nodes were made from. The cap mesh
    // follows the body, in the same order as the mesh nodes Joints() appends.
    model.meshes.back().boneOffsets = BoneOffsetsOf(joints);
    if (figure.biped.hat) model.meshes.push_back(CapMesh(figure.biped));
    model.motions = BipedMotions(figure.biped, figure.Speaker(), figure.rightFootFirst, figure.fullMotionSet);
    // Mesh and motion ids are 1-based and follow their order in the vectors.
    for (size_t i = 0; i < model.meshes.size(); ++i) model.meshes[i].id = static_cast<int>(i) + 1;
    for (size_t i = 0; i < model.motions.size(); ++i) {
        model.motions[i].id = static_cast<int>(i) + 1;
        model.motions[i].frameRate = model.frameRate;
    }
    // Applied last, so the meshes and motions are all built in metres and converted together;
    // Tobin's whole model is multiplied by 100.
    if (figure.unitsPerMetre != 1.0f) ScaleLengths(model, figure.unitsPerMetre);
    return model;
}

void WriteCharacter(DemoOutput& out, const std::string& role) {
    const Figure& figure = FigureOf(role);
    const std::string folder = "Role/" + role + "/";
    // BuildCharacter looks the figure up again; a failed write throws rather than leaving a
    // texture without its model.
    if (!render::WriteModel(BuildCharacter(role), out.PathOf(folder + role + ".xmf"))) {
        throw std::runtime_error("cannot write the model of " + role);
    }
    // Painted with the same Head as the mesh, so the painted mouth lies on the jaw's parting line.
    const Canvas atlas = PaintAtlas(figure.look, HeadOf(figure.biped));
    if (!figure.compressed) {
        out.WriteBytes(folder + TextureName(figure), image::EncodeTga(atlas.rgba(), atlas.width(), atlas.height(), true));
        return;
    }
    // The atlas becomes a single-level RGBA image; its mip chain is generated before DXT1
    // compression.
    image::Image picture{atlas.width(), atlas.height(), image::PixelFormat::Rgba8,
                         {{atlas.width(), atlas.height(), atlas.rgba()}}};
    image::GenerateMipChain(picture);
    out.WriteBytes(folder + TextureName(figure), image::EncodeDds(image::CompressDxt(picture, image::PixelFormat::Dxt1)));
}

}  // namespace demo
