#pragma once
// Model parts a script showed or hid ("SetObj"): the setting is applied at once and kept in
// this list so that it survives scene changes and saved games (which store each record as
// four lines, in field order).
#include <string>
#include <vector>

namespace logic {

struct PartVisibility {
    std::string role;     // the character whose model has the part
    std::string part;     // the node name
    std::string group;    // the part's group, as the script names it
    std::string visible;  // "1" shown, "0" hidden (the script's flag text: any non-zero number shows)
    bool operator==(const PartVisibility&) const = default;
};

// Every setting made so far, in the order made; a later record for the same role and part
// replaces the earlier one.
extern std::vector<PartVisibility> g_PartVisibility;

// Records a setting (replacing one for the same role and part) and applies it.
void SetPartVisibility(const PartVisibility& record);
// Whether a record's flag text shows the part.
bool ShowsPart(const PartVisibility& record);
// Applies every record to the characters that exist now (after a scene or a saved game loads);
// roles that do not exist are left for later.
void ApplyPartVisibility();

}  // namespace logic
