// The biped's motions, made pose by pose: the legs are placed by solving each leg for where
// its toe must be, so a walking figure's planted toe moves backward at the body's steady pace
// and the game's foot tracking moves the figure without sliding.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "models/Biped.h"

namespace demo {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kIdleFrames = 60;
constexpr int kPhoneFrames = 21;

// A point of the side view: height and depth.
struct SideView {
    float y = 0, z = 0;
    SideView operator+(SideView o) const { return {y + o.y, z + o.z}; }
    SideView operator-(SideView o) const { return {y - o.y, z - o.z}; }
    SideView operator*(float s) const { return {y * s, z * s}; }
    float Length() const { return std::sqrt(y * y + z * z); }
};

// The angle about x that turns a downward vector to point along `d`.
float AngleOf(SideView d) { return std::atan2(-d.z, -d.y); }

// Places a leg whose hip is at `hip` so that its toe is at `toe` with the foot pitched by
// `pitch`, the knee bending forward: the thigh, calf and foot rotations of the pose.
void PlaceLeg(const Biped& biped, Side side, SideView hip, SideView toe, float pitch, PoseFrame& pose) {
    const Vec2 foot = biped.FootVector();
    const float c = std::cos(pitch), s = std::sin(pitch);
    const SideView ankle = toe - SideView{foot.x * c - foot.y * s, foot.x * s + foot.y * c};
    const float thighLength = biped.ThighLength(), calfLength = biped.CalfLength();
    const SideView reach = ankle - hip;
    const float distance = std::clamp(reach.Length(), std::fabs(thighLength - calfLength) + 1e-4f,
                                      (thighLength + calfLength) * 0.9999f);
    const float spread = std::acos(std::clamp(
        (thighLength * thighLength + distance * distance - calfLength * calfLength) / (2 * thighLength * distance), -1.0f,
        1.0f));
    const float thigh = AngleOf(reach) + spread;
    const SideView knee = hip + SideView{-std::cos(thigh), -std::sin(thigh)} * thighLength;
    const float calf = AngleOf(ankle - knee);
    pose.rotations[SideNode(side, kLThigh)] = RotationX(thigh);
    pose.rotations[SideNode(side, kLCalf)] = RotationX(calf - thigh);
    pose.rotations[SideNode(side, kLFoot)] = RotationX(pitch - calf);
}

// A cyclic gait; lengths are shares of the figure's height.
struct Gait {
    int frames;       // the cycle: frames 0 ... frames - 1
    int stance;       // frames each foot is planted
    float stride;     // the body's advance per step
    float lift;       // the swinging toe's greatest height
    float hipDrop;    // the hips stand this much lower than in the bind pose
    float bob;        // up and down of the hips
    float lean;       // forward lean of the spine, radians
    float armSwing;   // radians
    float elbow;      // bend of the forearms, radians
    float elbowSwing;
};

constexpr Gait kWalk{32, 16, 0.27f, 0.035f, 0.025f, 0.01f, 0.04f, 0.32f, 0.22f, 0.08f};
constexpr Gait kRun{20, 8, 0.42f, 0.10f, 0.08f, 0.015f, 0.18f, 0.6f, 1.45f, 0.15f};

PoseFrame GaitPose(const Biped& biped, const Gait& gait, bool rightFootFirst, int frame) {
    PoseFrame pose;
    const float advance = biped.H(2.0f * gait.stride) / static_cast<float>(gait.frames);
    const float travel = advance * static_cast<float>(gait.stance);
    const float front = biped.FootVector().y - travel / 2.0f;  // ankles centred under the hips
    const float toeHeight = biped.JointPosition(kLToe).y;
    const float midStance = -1.0f + static_cast<float>(gait.stance) / 2.0f;
    const float cycle = 2.0f * kPi / static_cast<float>(gait.frames);
    const float hipHeight = biped.H(0.53f - gait.hipDrop) + biped.H(gait.bob) * std::cos(2.0f * cycle * (frame - midStance));
    pose.translations[kRoot] = {0, hipHeight, 0};

    for (int foot = 0; foot < 2; ++foot) {
        const Side side = (foot == 0) == rightFootFirst ? Side::Right : Side::Left;
        const int start = -1 + foot * gait.frames / 2;
        const int phase = ((frame - start) % gait.frames + gait.frames) % gait.frames;
        SideView toe{toeHeight, front + advance * static_cast<float>(phase)};
        if (phase > gait.stance) {
            const float s = static_cast<float>(phase - gait.stance) / static_cast<float>(gait.frames - gait.stance);
            toe = {toeHeight + biped.H(gait.lift) * std::sin(kPi * s), front + travel - travel * Smooth(s)};
        }
        PlaceLeg(biped, side, {hipHeight, 0}, toe, 0.0f, pose);
    }

    // The arm opposite the forward leg swings forward.
    const float swing = std::cos(cycle * static_cast<float>(frame + 1));
    const Side firstSide = rightFootFirst ? Side::Right : Side::Left;
    const Side otherSide = rightFootFirst ? Side::Left : Side::Right;
    for (const auto& [side, amount] : {std::pair{firstSide, -swing}, std::pair{otherSide, swing}}) {
        const float outward = side == Side::Left ? 0.06f : -0.06f;
        pose.rotations[SideNode(side, kLUpperArm)] = Then(RotationX(gait.armSwing * amount), RotationZ(outward));
        pose.rotations[SideNode(side, kLForearm)] = RotationX(gait.elbow + gait.elbowSwing * amount);
    }
    pose.rotations[kSpine] = Then(RotationX(-gait.lean), RotationY(0.05f * swing));
    pose.rotations[kSpine1] = RotationY(-0.03f * swing);
    pose.rotations[kHead] = RotationX(0.8f * gait.lean);
    return pose;
}

PoseFrame IdlePose(const Biped& biped, int frame) {
    PoseFrame pose;
    const float breath = std::sin(2.0f * kPi * static_cast<float>(frame) / kIdleFrames);
    const float hipHeight = biped.H(0.522f) + biped.H(0.002f) * breath;
    pose.translations[kRoot] = {0, hipHeight, 0};
    const SideView toe{biped.JointPosition(kLToe).y, biped.JointPosition(kLToe).z};
    PlaceLeg(biped, Side::Left, {hipHeight, 0}, toe, 0.0f, pose);
    PlaceLeg(biped, Side::Right, {hipHeight, 0}, toe, 0.0f, pose);
    pose.rotations[kSpine1] = RotationX(0.015f * breath);
    pose.rotations[kHead] = RotationY(0.05f * breath);
    pose.rotations[kLUpperArm] = RotationZ(0.06f + 0.01f * breath);
    pose.rotations[kRUpperArm] = RotationZ(-0.06f - 0.01f * breath);
    pose.rotations[kLForearm] = pose.rotations[kRForearm] = RotationX(0.12f);
    return pose;
}

// The right arm's rotations that bring the wrist nearest `target`: a search over the
// shoulder's forward and outward turns and the elbow's bend, in the bind pose's frame.
struct ArmPose {
    Quat upper;
    Quat fore;
};

ArmPose ReachRightArm(const Biped& biped, const Vec3& target) {
    const Vec3 shoulder = biped.JointPosition(kRUpperArm);
    const float upperLength = shoulder.y - biped.JointPosition(kRForearm).y;
    const float foreLength = biped.JointPosition(kRForearm).y - biped.JointPosition(kRHand).y;
    auto turned = [](const Vec3& v, const Quat& q) { return math::TransformNormal(v, math::MatrixFromQuat(q)); };
    ArmPose best;
    float bestDistance = 1e9f;
    constexpr int kSteps = 32;
    for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
            const Quat upper = Then(RotationX(1.8f * i / kSteps), RotationZ(-1.2f * j / kSteps));
            const Vec3 elbow = shoulder + turned({0, -upperLength, 0}, upper);
            for (int k = 0; k <= kSteps; ++k) {
                const Quat fore = RotationX(2.7f * k / kSteps);
                const Vec3 wrist = elbow + turned({0, -foreLength, 0}, Then(fore, upper));
                const float distance = math::Length(wrist - target);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = {upper, fore};
                }
            }
        }
    }
    return best;
}

// The phone held to the right ear, weighed in by `amount` (0 at rest, 1 at the ear).
PoseFrame PhonePose(const Biped& biped, const ArmPose& atEar, int idleFrame, float amount) {
    PoseFrame pose = IdlePose(biped, idleFrame);
    pose.rotations[kRUpperArm] = math::QuatSlerp(pose.rotations[kRUpperArm], atEar.upper, amount);
    pose.rotations[kRForearm] = math::QuatSlerp(pose.rotations[kRForearm], atEar.fore, amount);
    pose.rotations[kHead] = Then(pose.rotations[kHead], RotationZ(0.1f * amount));
    return pose;
}

// Jaw openings and mouth widths of the ten mouth shapes; the tenth is the closed mouth.
constexpr float kJawOpening[10] = {0.10f, 0.22f, 0.30f, 0.16f, 0.26f, 0.06f, 0.34f, 0.12f, 0.20f, 0.0f};
constexpr float kMouthWidth[10] = {1.0f, 1.0f, 1.0f, 0.86f, 1.0f, 1.05f, 1.0f, 0.88f, 1.0f, 1.0f};

}  // namespace

std::vector<render::ModelMotion> BipedMotions(const Biped& biped, const std::string& role, bool rightFootFirst,
                                              bool fullSet) {
    std::vector<render::ModelMotion> motions;
    motions.push_back(MakeMotion("Default", kIdleFrames, [&](int f) { return IdlePose(biped, f); }));
    motions.push_back(MakeMotion("Walk", kWalk.frames, [&](int f) { return GaitPose(biped, kWalk, rightFootFirst, f); }));
    if (fullSet) {
        motions.push_back(MakeMotion("Run_1", kRun.frames, [&](int f) { return GaitPose(biped, kRun, rightFootFirst, f); }));
        const Vec3 ear{-biped.H(0.085f) * biped.build, biped.H(0.865f), -biped.H(0.045f)};
        const ArmPose atEar = ReachRightArm(biped, ear);
        const float last = static_cast<float>(kPhoneFrames - 1);
        motions.push_back(MakeMotion("Cellphone_1", kPhoneFrames,
                                     [&](int f) { return PhonePose(biped, atEar, 0, Smooth(f / last)); }));
        motions.push_back(MakeMotion("Cellphone_2", kIdleFrames, [&](int f) {
            PoseFrame pose = PhonePose(biped, atEar, f, 1.0f);
            const float beat = std::sin(2.0f * kPi * static_cast<float>(f) / kIdleFrames);
            pose.rotations[kNeck] = RotationX(0.04f * std::sin(4.0f * kPi * static_cast<float>(f) / kIdleFrames));
            pose.rotations[kLUpperArm] = Then(RotationX(0.2f + 0.15f * beat), RotationZ(0.08f));
            pose.rotations[kLForearm] = RotationX(0.5f + 0.2f * beat);
            return pose;
        }));
        motions.push_back(MakeMotion("Cellphone_3", kPhoneFrames,
                                     [&](int f) { return PhonePose(biped, atEar, 0, Smooth(1.0f - f / last)); }));
    }
    for (int shape = 0; shape < 10; ++shape) {
        PoseFrame mouth;
        mouth.rotations[kJaw] = RotationX(-kJawOpening[shape]);
        mouth.scales[kJaw] = {kMouthWidth[shape], 1, 1};
        motions.push_back(MakeShape(role + "_Lip" + std::to_string(shape + 1), mouth));
    }
    return motions;
}

}  // namespace demo
