#include "models/Biped.h"

namespace demo {

namespace {

struct JointShape {
    const char* name;
    int parent;
    float x;  // share of the height, widened by the build; + is the figure's left
    float y;  // share of the height
    float z;  // share of the height
};

// The bind pose: the legs straight under the hips, the arms hanging at the sides.
constexpr JointShape kJoints[] = {
    {"Bip01", 0, 0, 0.53f, 0},
    {"Bip01_Pelvis", kRoot, 0, 0.53f, 0},
    {"Bip01_Spine", kPelvis, 0, 0.58f, 0},
    {"Bip01_Spine1", kSpine, 0, 0.69f, 0},
    {"Bip01_Neck", kSpine1, 0, 0.81f, 0},
    {"Bip01_Head", kNeck, 0, 0.86f, 0},
    {"Bip01_Jaw", kHead, 0, 0.905f, 0.025f},  // below the ears: the chin drops as it opens
    {"Bip01_L_Clavicle", kSpine1, 0.015f, 0.79f, 0},
    {"Bip01_L_UpperArm", kLClavicle, 0.125f, 0.79f, 0},
    {"Bip01_L_Forearm", kLUpperArm, 0.125f, 0.615f, 0},
    {"Bip01_L_Hand", kLForearm, 0.125f, 0.47f, 0},
    {"Bip01_R_Clavicle", kSpine1, -0.015f, 0.79f, 0},
    {"Bip01_R_UpperArm", kRClavicle, -0.125f, 0.79f, 0},
    {"Bip01_R_Forearm", kRUpperArm, -0.125f, 0.615f, 0},
    {"Bip01_R_Hand", kRForearm, -0.125f, 0.47f, 0},
    {"Bip01_L_Thigh", kPelvis, 0.055f, 0.53f, 0},
    {"Bip01_L_Calf", kLThigh, 0.055f, 0.285f, 0},
    {"Bip01_L_Foot", kLCalf, 0.055f, 0.045f, 0},
    {"Bip01_L_Toe0", kLFoot, 0.055f, 0.012f, -0.075f},
    {"Bip01_R_Thigh", kPelvis, -0.055f, 0.53f, 0},
    {"Bip01_R_Calf", kRThigh, -0.055f, 0.285f, 0},
    {"Bip01_R_Foot", kRCalf, -0.055f, 0.045f, 0},
    {"Bip01_R_Toe0", kRFoot, -0.055f, 0.012f, -0.075f},
};

// The hat sits on the crown of the head.
constexpr float kHatHeight = 0.975f;

}  // namespace

Vec3 Biped::JointPosition(int node) const {
    if (node == kBodyMesh) return {};
    if (node == kCapMesh) return {0, H(kHatHeight), H(-0.005f)};
    const JointShape& shape = kJoints[node - 1];
    return {H(shape.x) * build, H(shape.y), H(shape.z)};
}

std::vector<Joint> Biped::Joints() const {
    std::vector<Joint> joints;
    for (int node = kRoot; node <= kRToe; ++node) {
        joints.push_back({kJoints[node - 1].name, kJoints[node - 1].parent, JointPosition(node)});
    }
    joints.push_back({"Body", 0, JointPosition(kBodyMesh), render::NodeObject::Mesh, 0, true});
    if (hat) joints.push_back({"Cap", kHead, JointPosition(kCapMesh), render::NodeObject::Mesh, 1, true});
    return joints;
}

float Biped::ThighLength() const { return JointPosition(kLThigh).y - JointPosition(kLCalf).y; }
float Biped::CalfLength() const { return JointPosition(kLCalf).y - JointPosition(kLFoot).y; }

Vec2 Biped::FootVector() const {
    const Vec3 ankle = JointPosition(kLFoot), toe = JointPosition(kLToe);
    return {toe.y - ankle.y, toe.z - ankle.z};
}

int SideNode(Side side, int leftNode) {
    if (side == Side::Left) return leftNode;
    return leftNode + (leftNode >= kLThigh ? kRThigh - kLThigh : kRClavicle - kLClavicle);
}

}  // namespace demo
