/*
 * Writes every model of the demo: the four character folders, then the props, then the scale
 * table. The table names the two folders built in centimetres with factor 0.01 and is written as
 * eight-bit text under render::kModelScaleFile.
 */
#include "models/Models.h"

#include <stdexcept>

#include "render/ModelScale.h"

namespace demo {

void WriteModelContent(DemoOutput& out) {
    for (const char* role : {"Rowan", "Tobin", "RowanCoat", "NPC_Warden"}) WriteCharacter(out, role);
    WriteProps(out);
    // Tobin and the planter were made in centimetres; everything else in metres.
    const std::optional<std::string> table = render::WriteModelScaleTable(
        {{"Role\\Tobin\\", 0.01f}, {"SceneBG\\Gate\\Planter\\", 0.01f}},
        {"Model folders made in other units than metres, and the factor their scale is multiplied by.",
         "Each line: the folder (relative to the data folder), then the factor (a number or a fraction such as 1/90)."});
    // An empty result from the table writer aborts the whole export.
    if (!table) throw std::runtime_error("cannot write the model scale table");
    out.WriteEightBit(std::string(render::kModelScaleFile), *table);
}

}  // namespace demo
