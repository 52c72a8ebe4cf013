#include <gtest/gtest.h>

#include <set>
#include <string>

#include "logic/FlagExpression.h"

namespace logic {
namespace {

NameTest Owning(std::set<std::string, std::less<>> owned) {
    return [owned = std::move(owned)](std::string_view name) { return owned.contains(name); };
}

TEST(FlagText, FoldsDigitsStrictlyLeftToRightWithParenthesesAsTheOnlyGrouping) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"0", 0},          {"1", 1},          {"1&1", 1},        {"1&0", 0},         {"0|1", 1},
        {"1|0&0", 0},      // (1|0)&0: "&" does not bind tighter
        {"0&0|1", 1},      {"1|(0&0)", 1},    {"(1)", 1},        {"((0|1)&(1&1))", 1}, {"(0|0)|(1&0)", 0},
        {"", kMalformed},  {"1&", kMalformed}, {"&1", kMalformed}, {"11", kMalformed}, {"1 & 1", kMalformed},
        {"1^1", kMalformed}, {"2&1", kMalformed}, {"(1", kMalformed}, {"1)", kMalformed}, {"()", kMalformed},
        {"1&(0", kMalformed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EvaluateBoolText(c.text), c.expected) << c.text;
    }
    // Flat text knows no parentheses.
    EXPECT_EQ(EvaluateFlatText("(1)"), kMalformed);
    EXPECT_EQ(EvaluateFlatText("1|0&0"), 0);
}

TEST(FlagExpression, EvaluatesNamesAgainstWhatIsOwned) {
    struct Case {
        const char* expression;
        bool holds;
    };
    // Owned: a, Key. Not owned: b, c, KeyRing.
    const Case cases[] = {
        {"", true},
        {"H_a", true},
        {"N_a", false},
        {"N_c", true},
        {"(H_a|H_b)&N_c", true},
        {"H_a|H_b&H_c", false},  // left to right: (1|0)&0
        {"G_a", false},          // gain and lose names test as 0
        {"L_a|N_b", true},
        {"X_a", false},
        {"H_a&", false},  // malformed
        {"(H_a", false},
        // A name that is the start or a part of another name must not change it.
        {"H_KeyRing|H_Key", true},
        {"H_Key&N_KeyRing", true},
        {"N_KeyRing&H_Key", true},
        {"H_KeyRing", false},
        {"H_Key&H_KeyRing", false},
        {"N_Key", false},
        // The name proper starts at the third character, whatever the second is.
        {"Hx_a", false},
        {"HXa", true},
    };
    const NameTest owned = Owning({"a", "Key"});
    for (const Case& c : cases) {
        EXPECT_EQ(EvaluateFlagExpression(c.expression, owned), c.holds) << c.expression;
    }
}

TEST(FlagExpression, ReplacesEveryNameInItsOwnPlace) {
    const NameTest owned = Owning({"Key"});
    EXPECT_EQ(SubstituteNames("H_KeyRing|(H_Key&N_Key)", owned), "0|(1&0)");
    // A name that appears twice is tested twice, each where it stands.
    EXPECT_EQ(SubstituteNames("H_Key|H_Key", owned), "1|1");
    // Even a name made of digits, which the digits written so far contain, is replaced where
    // it stands (and tests as 0: its first character is no prefix).
    EXPECT_EQ(SubstituteNames("H_Key&0|1", owned), "1&0|0");
    EXPECT_FALSE(EvaluateFlagExpression("H_Key&0|1", owned));
    // Blanks belong to the names around them, so the names no longer match.
    EXPECT_EQ(SubstituteNames("H_Key & H_Key", owned), "0&0");
}

TEST(PrefixedName, FirstCharacterActsAndTheNameStartsAtTheThird) {
    EXPECT_EQ(SplitPrefixedName("G_Lamp").action, 'G');
    EXPECT_EQ(SplitPrefixedName("G_Lamp").name, "Lamp");
    EXPECT_EQ(SplitPrefixedName("L_").name, "");
    EXPECT_EQ(SplitPrefixedName("L").action, 'L');
    EXPECT_EQ(SplitPrefixedName("").action, 0);
}

}  // namespace
}  // namespace logic
