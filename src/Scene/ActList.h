#pragma once
// Acts and the act list "scene.txt" (8-bit text in the data folder). An act is a group of
// scenes that share one dialogue file and one set of characters. The file is a token stream:
// tokens are cut at blanks, tabs, line feeds, commas, equals signs, angle brackets and double
// quotes, so these may lay it out freely. After the token "ACTNUM" and the act count, each act
// is: its name, its dialogue file, its world files up to the token "SPEED", speed groups of a
// role and four integers up to "\SPEED", and one closing token. For example:
//
//   ACTNUM = "2"
//   <Arrival DialogFile\Arrival.csv>
//     <Gate.xwf> <Hall.xwf>
//     <SPEED> <Rowan 0 30 150 0> <Tobin 0 30 150 0> <\SPEED>
//   <\Arrival>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Act {
    std::string dialogueFile;
    std::vector<std::string> scenes;  // world file names, ".xwf" included
    std::string actName;
    // Per role: (a, b, c, d); b is the playback rate of "Walk", c the run speed.
    std::map<std::string, std::array<int, 4>> speeds;
    bool operator==(const Act&) const = default;
};

// The acts of the act list, in file order.
extern std::vector<std::unique_ptr<Act>> g_Acts;
// The act whose scenes are loaded; null before the first game load.
extern Act* g_pCurrentAct;

// The acts of the act list's text (its final line break already dropped). Without "ACTNUM"
// the message "Load Error!" is shown and there are none; an act cut short by the end of the
// text keeps what it has (logged).
std::vector<std::unique_ptr<Act>> ParseActList(std::string_view text);
// Reads "scene.txt" of the data folder into g_Acts (empty when the file cannot be read). No act
// is current afterwards.
void LoadActList();
// The act list's text.
std::string WriteActList(const std::vector<Act>& acts);

// The act whose scenes hold this world file (".xwf" is appended when the name lacks it); the
// first match in list order, null when none.
Act* FindActOfScene(std::string_view name);
