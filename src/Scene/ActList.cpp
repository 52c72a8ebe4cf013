/*
 * Keeps the global act list and reads and writes the act list's text. ParseActList cuts the whole
 * text into tokens, skips to "ACTNUM", reads the count and then calls ReadAct once per act on the
 * same token stream, so each act starts where the last one stopped. LoadActList clears
 * g_pCurrentAct and g_Acts and refills the list from "scene.txt", and FindActOfScene searches it.
 * A reset registration clears both globals, the pointer first because it points into the list.
 * WriteActList produces text that ParseActList reads back into the same acts when no name or value
 * contains a delimiter.
 */
#include "Scene/ActList.h"

#include "Scene/TextScan.h"
#include "app/state/GameState.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"

std::vector<std::unique_ptr<Act>> g_Acts;
Act* g_pCurrentAct = nullptr;

namespace {

const ResetRegistration kActReset([] {
    g_pCurrentAct = nullptr;
    g_Acts.clear();
});

// The double quote is a delimiter, so ACTNUM = "2" gives just the tokens ACTNUM and 2.
constexpr std::string_view kActListDelimiters = " ,=<>\t\n\"";

// Next hands out a pointer into the vector and null after the last token; the vector is never
// changed, so the pointers stay valid. SkipTo consumes tokens up to and including the match, and
// all of them when there is none.
class TokenStream {
public:
    explicit TokenStream(std::vector<std::string> tokens) : tokens_(std::move(tokens)) {}
    const std::string* Next() { return next_ < tokens_.size() ? &tokens_[next_++] : nullptr; }
    bool SkipTo(std::string_view token) {
        while (const std::string* t = Next()) {
            if (*t == token) return true;
        }
        return false;
    }

private:
    std::vector<std::string> tokens_;
    size_t next_ = 0;
};

// One act from its name on; false when the tokens end inside it.
bool ReadAct(TokenStream& tokens, Act& act) {
    const std::string* name = tokens.Next();
    const std::string* dialogue = name ? tokens.Next() : nullptr;
    // With fewer than two tokens left the act stays unnamed, and ParseActList drops it.
    if (!dialogue) return false;
    act.actName = *name;
    act.dialogueFile = *dialogue;
    for (const std::string* t = tokens.Next(); t && *t != "SPEED"; t = tokens.Next()) act.scenes.push_back(*t);
    std::vector<std::string> group;
    for (const std::string* t = tokens.Next(); t; t = tokens.Next()) {
        // The token after "\SPEED" closes the act, whatever its text; the act is complete only
        // when that token exists.
        if (*t == "\\SPEED") return tokens.Next() != nullptr;
        group.push_back(*t);
        if (group.size() == 5) {
            act.speeds[group[0]] = {scene::LeadingInt(group[1]), scene::LeadingInt(group[2]),
                                    scene::LeadingInt(group[3]), scene::LeadingInt(group[4])};
            group.clear();
        }
    }
    return false;
}

}  // namespace

std::vector<std::unique_ptr<Act>> ParseActList(std::string_view text) {
    std::vector<std::unique_ptr<Act>> acts;
    TokenStream tokens(scene::Tokenize(text, kActListDelimiters));
    if (!tokens.SkipTo("ACTNUM")) {
        platform::ShowMessage("Load Error!");
        return acts;
    }
    const std::string* countToken = tokens.Next();
    // A missing count reads as 0, and a count of zero or less reads no acts.
    const int count = countToken ? scene::LeadingInt(*countToken) : 0;
    for (int i = 0; i < count; ++i) {
        auto act = std::make_unique<Act>();
        const bool complete = ReadAct(tokens, *act);
        // An act with a name is kept even when it is cut short; only an act with no name is
        // dropped.
        if (!act->actName.empty()) acts.push_back(std::move(act));
        if (!complete) {
            platform::LogWarning(platform::Format("scene.txt: the file ends inside act %d of %d", i + 1, count));
            break;
        }
    }
    return acts;
}

void LoadActList() {
    // The current act is one of the acts being replaced; the next scene load enters its act
    // afresh.
    g_pCurrentAct = nullptr;
    g_Acts.clear();
    const auto path = DataPath("scene.txt");
    const auto text = path ? scene::ReadWholeEightBitFile(*path) : std::nullopt;
    if (!text) {
        platform::LogWarning("the act list scene.txt cannot be read");
        return;
    }
    g_Acts = ParseActList(*text);
}

std::string WriteActList(const std::vector<Act>& acts) {
    // Written in the form ParseActList reads: a token after "ACTNUM", then each act's name, file,
    // scenes, SPEED groups of a role and its four values, "\SPEED" and one closing token.
    std::string text = "ACTNUM = \"" + std::to_string(acts.size()) + "\"\n";
    for (const Act& act : acts) {
        text += "<" + act.actName + " " + act.dialogueFile + ">\n ";
        for (const std::string& scene : act.scenes) text += " <" + scene + ">";
        text += "\n  <SPEED>\n";
        for (const auto& [role, values] : act.speeds) {
            text += "    <" + role;
            for (int value : values) text += " " + std::to_string(value);
            text += ">\n";
        }
        text += "  <\\SPEED>\n<\\" + act.actName + ">\n";
    }
    return text;
}

Act* FindActOfScene(std::string_view name) {
    std::string worldFile(name);
    // ".xwf" found anywhere in the name leaves it unchanged; the comparison that follows is exact
    // and case-sensitive.
    if (worldFile.find(".xwf") == std::string::npos) worldFile += ".xwf";
    for (const auto& act : g_Acts) {
        for (const std::string& scene : act->scenes) {
            if (scene == worldFile) return act.get();
        }
    }
    return nullptr;
}
