#pragma once
// The demo's people share one biped skeleton with the node names the game looks for ("Bip01",
// "Bip01_L_Toe0", ...) and a jaw for the mouth; their proportions come from a height and a
// build. Lengths are in metres; a figure made in other units is scaled afterwards.
#include <string>
#include <vector>

#include "models/ModelKit.h"

namespace demo {

// Node ids (1-based, in node order) of the biped's bones, then its mesh nodes.
enum BipedNode : int {
    kRoot = 1,
    kPelvis,
    kSpine,
    kSpine1,
    kNeck,
    kHead,
    kJaw,
    kLClavicle,
    kLUpperArm,
    kLForearm,
    kLHand,
    kRClavicle,
    kRUpperArm,
    kRForearm,
    kRHand,
    kLThigh,
    kLCalf,
    kLFoot,
    kLToe,
    kRThigh,
    kRCalf,
    kRFoot,
    kRToe,
    kBodyMesh,  // the skinned body
    kCapMesh,   // a rigid hat on the head (only figures that wear one)
};

enum class Side { Left, Right };

// A figure's proportions, all in metres of its own.
struct Biped {
    float height = 1.8f;
    float build = 1.0f;  // widths grow with it
    bool hat = false;

    // Joint positions of the bind pose: upright, arms hanging, facing -z, left at +x.
    std::vector<Joint> Joints() const;
    Vec3 JointPosition(int node) const;
    // Heights as shares of the figure's height, and the leg's lengths.
    float H(float share) const { return height * share; }
    float ThighLength() const;
    float CalfLength() const;
    // From the ankle to the toe joint in the side view (y, z).
    Vec2 FootVector() const;
};

// The bone of a side: LeftNode(kLThigh) is the left thigh, RightNode of the same the right one.
int SideNode(Side side, int leftNode);

// The motions of a figure. `role` names its mouth shapes ("<role>_Lip1" ... "<role>_Lip10");
// `rightFootFirst` says which foot is planted in the first half of its walk; a full set adds
// "Run_1" and the three phone motions.
std::vector<render::ModelMotion> BipedMotions(const Biped& biped, const std::string& role, bool rightFootFirst,
                                              bool fullSet);

}  // namespace demo
