#pragma once
// Flag expressions: names of clues or items joined by "&", "|" and parentheses, such as
// "(H_Key|H_Lamp)&N_GateOpen". Every name is replaced by the digit of its test and the digits
// are folded strictly from left to right: "&" does not bind tighter than "|", so only
// parentheses group. A text that does not fold (a stray character, an unbalanced parenthesis)
// gives kMalformed, which is never "holds".
#include <functional>
#include <string>
#include <string_view>

namespace logic {

inline constexpr int kMalformed = -1;

// A name from an expression or a grant list: its first character says what to do with it
// ('H' held, 'N' not held, 'G' gain, 'L' lose) and the name proper starts at the third.
struct PrefixedName {
    char action = 0;
    std::string_view name;
};
PrefixedName SplitPrefixedName(std::string_view token);

// A text of "0", "1", "&" and "|" without parentheses: 0, 1 or kMalformed.
int EvaluateFlatText(std::string_view text);
// The same with parentheses: the innermost group (last "(" and the first ")" after it) folds
// into its digit until none is left.
int EvaluateBoolText(std::string_view text);

// Whether a name is owned (a clue) or held (an item).
using NameTest = std::function<bool(std::string_view name)>;

// The expression with every name replaced by its digit where it stands: 'H' names give 1 when
// owned, 'N' names when not owned, every other prefix 0. Replacing each name in its own place
// keeps a name that is part of another ("H_Key" in "H_KeyRing") from changing the other.
std::string SubstituteNames(std::string_view expression, const NameTest& owned);
// An empty expression holds; otherwise it holds when it folds to 1.
bool EvaluateFlagExpression(std::string_view expression, const NameTest& owned);

}  // namespace logic
