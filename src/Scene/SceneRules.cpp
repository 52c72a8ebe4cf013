/*
 * Reads, writes and applies the scene rules kept in g_SceneRules. ParseSceneRules takes UTF-16
 * lines, drops blank and '#' lines, splits the rest on commas into trimmed fields, and lets
 * ReadRule fill lists or append foot planting and mirror rules; a rejected line is only logged.
 * WriteSceneRules emits the same line forms as UTF-16LE. LoadSceneRules replaces the global and
 * ApplyRoleRules reads it, so a model gets whatever rules were loaded when it is applied.
 */
#include "Scene/SceneRules.h"

#include <algorithm>

#include "Scene/TextScan.h"
#include "app/state/GameState.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"

SceneRules g_SceneRules;

namespace {

const ResetRegistration kRulesReset([] { g_SceneRules = {}; });

// Pieces that are blank after trimming are dropped, so "Rowan; ;Tobin;" gives {"Rowan", "Tobin"}
// and a blank field gives an empty list.
std::vector<std::string> SplitTrimmed(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    for (const std::string& piece : platform::Split(text, separator)) {
        const std::string_view trimmed = platform::TrimSpaces(piece);
        if (!trimmed.empty()) pieces.emplace_back(trimmed);
    }
    return pieces;
}

// Each coordinate is read only after the one before it succeeded, and corner changes only when all
// three were read; text after the third number is not checked.
bool ReadCorner(const std::string& field, math::Vec3& corner) {
    scene::TextCursor cursor(field);
    const auto x = cursor.ReadFloat();
    const auto y = x ? cursor.ReadFloat() : std::nullopt;
    const auto z = y ? cursor.ReadFloat() : std::nullopt;
    if (!z) return false;
    corner = {*x, *y, *z};
    return true;
}

// Needs exactly eight fields: the kind, scene, view, role list and four corners. A bad corner can
// leave mirror partly filled, but ReadRule keeps it only on true.
bool ReadMirror(const std::vector<std::string>& fields, MirrorRule& mirror) {
    if (fields.size() != 8) return false;
    mirror.scene = fields[1];
    mirror.view = fields[2];
    mirror.roles = SplitTrimmed(fields[3], ';');
    for (int i = 0; i < 4; ++i) {
        if (!ReadCorner(fields[4 + i], mirror.corners[i])) return false;
    }
    return true;
}

// The third field's first word picks the pattern. Only RightInRange reads two integers after it,
// so "RightInRange 12 31" gives frames 12 to 31.
bool ReadFootPlanting(const std::vector<std::string>& fields, FootPlantingRule& rule) {
    if (fields.size() != 3) return false;
    rule.roles = SplitTrimmed(fields[1], ';');
    scene::TextCursor cursor(fields[2]);
    const std::string pattern = cursor.ReadWord();
    if (pattern == "LeftThenRight") {
        rule.planting.pattern = render::FootPattern::LeftThenRight;
    } else if (pattern == "RightThenLeft") {
        rule.planting.pattern = render::FootPattern::RightThenLeft;
    } else if (pattern == "RightInRange") {
        rule.planting.pattern = render::FootPattern::RightInRange;
        const auto first = cursor.ReadInt();
        const auto last = first ? cursor.ReadInt() : std::nullopt;
        if (!last) return false;
        rule.planting.firstRightFrame = *first;
        rule.planting.lastRightFrame = *last;
    } else {
        return false;
    }
    return true;
}

// Gives the third field in the form ReadFootPlanting reads; RightInRange, and any pattern value
// outside the switch, falls through to the range form.
std::string FootPlantingText(const render::FootPlanting& planting) {
    switch (planting.pattern) {
        case render::FootPattern::LeftThenRight: return "LeftThenRight";
        case render::FootPattern::RightThenLeft: return "RightThenLeft";
        case render::FootPattern::RightInRange: break;
    }
    return "RightInRange " + std::to_string(planting.firstRightFrame) + " " + std::to_string(planting.lastRightFrame);
}

bool Listed(const std::vector<std::string>& roles, const std::string& role) {
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

// fields[0] picks the rule. A list rule needs exactly two fields, and a repeated list line
// replaces the earlier list, while every FootPlanting and Mirror line is appended. A wrong field
// count reaches the final else and returns false.
bool ReadRule(const std::vector<std::string>& fields, SceneRules& rules) {
    const std::string& kind = fields[0];
    if (kind == "StageScene" && fields.size() == 2) {
        rules.stageScene = fields[1];
    } else if (kind == "StageCameras" && fields.size() == 2) {
        rules.stageCameras = SplitTrimmed(fields[1], ';');
    } else if (kind == "NoBlobShadow" && fields.size() == 2) {
        rules.noBlobShadow = SplitTrimmed(fields[1], ';');
    } else if (kind == "TwoSidedStencil" && fields.size() == 2) {
        rules.twoSidedStencil = SplitTrimmed(fields[1], ';');
    } else if (kind == "AlphaCullingOff" && fields.size() == 2) {
        rules.alphaCullingOff = SplitTrimmed(fields[1], ';');
    } else if (kind == "FootPlanting") {
        FootPlantingRule rule;
        if (!ReadFootPlanting(fields, rule)) return false;
        rules.footPlanting.push_back(std::move(rule));
    } else if (kind == "Mirror") {
        MirrorRule mirror;
        if (!ReadMirror(fields, mirror)) return false;
        rules.mirrors.push_back(std::move(mirror));
    } else {
        return false;
    }
    return true;
}

// Joins with ";" and no blanks, the form SplitTrimmed reads back; an empty list gives an empty
// string.
std::string JoinList(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) text += (i ? ";" : "") + items[i];
    return text;
}

}  // namespace

SceneRules ParseSceneRules(std::span<const uint8_t> bytes) {
    SceneRules rules;
    platform::Utf16LineReader reader(bytes);
    std::string line;
    // number counts every line read, blank and comment lines too, so the warning names the file's
    // own line.
    for (int number = 1; reader.Next(line); ++number) {
        const std::string_view content = platform::TrimSpaces(line);
        if (content.empty() || content.front() == '#') continue;
        std::vector<std::string> fields;
        for (const std::string& field : platform::Split(content, ',')) fields.emplace_back(platform::TrimSpaces(field));
        if (!ReadRule(fields, rules)) {
            platform::LogWarning(platform::Format("%s, line %d: \"%s\" is not a scene rule; it is skipped",
                                                  kSceneRulesFile, number, line.c_str()));
        }
    }
    return rules;
}

std::vector<uint8_t> WriteSceneRules(const SceneRules& rules) {
    // Empty lists and an empty stage scene write no line, which parses back to the same empty
    // values. Lines end in CR LF, and comments of a read file are not kept.
    std::string text = "# Scene rules: the stage scene, roles without blob shadow, mirrors\r\n";
    if (!rules.stageScene.empty()) text += "StageScene, " + rules.stageScene + "\r\n";
    if (!rules.stageCameras.empty()) text += "StageCameras, " + JoinList(rules.stageCameras) + "\r\n";
    if (!rules.noBlobShadow.empty()) text += "NoBlobShadow, " + JoinList(rules.noBlobShadow) + "\r\n";
    if (!rules.twoSidedStencil.empty()) text += "TwoSidedStencil, " + JoinList(rules.twoSidedStencil) + "\r\n";
    if (!rules.alphaCullingOff.empty()) text += "AlphaCullingOff, " + JoinList(rules.alphaCullingOff) + "\r\n";
    for (const FootPlantingRule& rule : rules.footPlanting) {
        text += "FootPlanting, " + JoinList(rule.roles) + ", " + FootPlantingText(rule.planting) + "\r\n";
    }
    for (const MirrorRule& mirror : rules.mirrors) {
        text += "Mirror, " + mirror.scene + ", " + mirror.view + ", " + JoinList(mirror.roles);
        for (const math::Vec3& c : mirror.corners) {
            text += ", " + scene::FloatText(c.x) + " " + scene::FloatText(c.y) + " " + scene::FloatText(c.z);
        }
        text += "\r\n";
    }
    return platform::Utf8ToUtf16Le(text, true);
}

void LoadSceneRules() {
    // With no data path or an unreadable file, the rules become empty, so rules from an earlier
    // load never linger.
    const auto path = DataPath(kSceneRulesFile);
    const auto bytes = path ? platform::ReadFileBytes(*path) : std::nullopt;
    g_SceneRules = bytes ? ParseSceneRules(*bytes) : SceneRules{};
}

// Every field set here is assigned on each call, so applying again after a reload also clears old
// flags. Foot planting starts from the default, and the last FootPlanting rule listing the role
// wins.
void ApplyRoleRules(render::D3DMODEL& model, const std::string& role) {
    model.twoSidedStencil = Listed(g_SceneRules.twoSidedStencil, role);
    model.transparentCullingOff = Listed(g_SceneRules.alphaCullingOff, role);
    model.footPlanting = {};
    for (const FootPlantingRule& rule : g_SceneRules.footPlanting) {
        if (Listed(rule.roles, role)) model.footPlanting = rule.planting;
    }
}
