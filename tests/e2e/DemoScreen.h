#pragma once
// Where the demo game puts things on the 1024 by 768 screen, as replay clicks: the Gate's
// first view and its HUD, the Hall seen from the door, and the menus.
#include <string>

namespace e2e::demo {

inline const std::string kClickWarden = "click 624 370";    // the warden, beside the east pillar
inline const std::string kClickAnywhere = "click 512 300";  // skips a line
inline const std::string kClickChoice1 = "click 160 658";   // the question lines of the subtitle bar
inline const std::string kClickChoice2 = "click 160 688";
// A click on the warden; his greeting, cut short, leaves his question menu, waited on past
// the choice guard.
inline const std::string kOpenWardensMenu =
    kClickWarden + "\nuntil line 1GTWD01 within 100\n" + kClickAnywhere + "\nframes 30";
inline const std::string kClickPlanter = "click 325 380";   // the key is hidden in it
inline const std::string kOpenInventory = "click 40 120";   // the HUD's "Items" button
inline const std::string kOpenMap = "click 118 62";         // the HUD's "Map" button
inline const std::string kCloseMap = "click 253 695";       // the travel map's "Back" button
inline const std::string kOpenPhone = "click 40 200";       // the HUD's "Phone" button
inline const std::string kClickPhoneRow1 = "click 100 314";  // the phone's list: "Contacts", or the first contact
inline const std::string kClickPhoneRow2 = "click 100 332";
inline const std::string kClickDial = "click 63 664";        // the phone's dial button
inline const std::string kClickStudyOnMap = "click 746 172";  // the travel map's "The Study"
// Inventory slots 0 and 1 (the top row, left to right).
inline const std::string kClickSlot0 = "click 359 231";
inline const std::string kClickSlot1 = "click 460 231";

// The Gate and the Hall.
inline const std::string kClickGate = "click 512 329";
inline const std::string kClickLampPostNear = "click 775 340";  // the lamp post from the first view
inline const std::string kClickLampPostSide = "click 653 335";  // and from the second
inline const std::string kClickCupboard = "click 134 417";
inline const std::string kClickLampHook = "click 705 333";
inline const std::string kClickClock = "click 346 313";
inline const std::string kClickCoatStand = "click 838 340";

// The title menu.
inline const std::string kClickNewGame = "click 271 359";
inline const std::string kClickLoadGame = "click 271 429";
inline const std::string kClickOptions = "click 271 497";
inline const std::string kClickCredits = "click 271 565";
// The in-game menu.
inline const std::string kClickSaveGame = "click 292 318";
inline const std::string kClickLoadFromGame = "click 292 398";
inline const std::string kClickQuitToTitle = "click 292 556";
// The slot screens, the options and the confirmations.
inline const std::string kClickThirdSlotRow = "click 363 606";
inline const std::string kClickSaveLoadOrOk = "click 599 742";  // save, load, or the options' OK
inline const std::string kClickNoShadows = "click 132 489";
inline const std::string kClickSkipsOff = "click 235 621";
inline const std::string kClickYes = "click 452 429";

}  // namespace e2e::demo
