#pragma once
// The demo's models: the two brothers and the warden (skinned bipeds with their motions and
// mouth shapes), the props of the first act, and the table of model folders made in other
// units ("ModelScale.txt").
#include <string>

#include "DemoOutput.h"
#include "render/ModelData.h"

namespace demo {

// The model folder of a role: "Role\<role>\<role>.xmf" (a data name).
std::string RoleModelName(const std::string& role);

// One character's model record and texture, as its folder holds them: "Rowan", "Tobin",
// "RowanCoat" (Rowan in a coat) or "NPC_Warden" (an NPC's role holds "NPC"). The mouth shapes
// are named after the person who wears the model, so that the lip-sync files find him.
// Throws for any other role.
render::ModelData BuildCharacter(const std::string& role);
// Writes a character's folder (model files and texture).
void WriteCharacter(DemoOutput& out, const std::string& role);

// The props of the first act, under "SceneBG".
void WriteProps(DemoOutput& out);

// Every model of the demo and the scale table.
void WriteModelContent(DemoOutput& out);

}  // namespace demo
