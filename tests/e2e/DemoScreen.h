#pragma once
// Where the demo game puts things on the 1024 by 768 screen of the Gate's first view, as
// replay commands.
#include <string>

namespace e2e::demo {

inline const std::string kClickWarden = "click 624 370";    // the warden, beside the east pillar
inline const std::string kClickAnywhere = "click 512 300";  // skips a line
inline const std::string kClickChoice1 = "click 160 658";   // the question lines of the subtitle bar
inline const std::string kClickChoice2 = "click 160 688";
inline const std::string kClickPlanter = "click 325 380";   // the key is hidden in it
inline const std::string kOpenInventory = "click 40 120";   // the HUD's "Items" button
inline const std::string kOpenMap = "click 118 62";         // the HUD's "Map" button
inline const std::string kCloseMap = "click 253 695";       // the travel map's "Back" button
// Inventory slots 0 and 1 (the top row, left to right).
inline const std::string kClickSlot0 = "click 359 231";
inline const std::string kClickSlot1 = "click 460 231";

}  // namespace e2e::demo
