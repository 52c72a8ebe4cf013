/*
 * Evaluates flag expressions in two passes. SubstituteNames turns each name into 0 or 1 through
 * the caller's test and leaves operators and parentheses in place. EvaluateBoolText then folds the
 * innermost parenthesised group into one digit, again and again, until a flat text remains for
 * EvaluateFlatText.
 */
#include "logic/FlagExpression.h"

namespace logic {

namespace {

bool IsOperatorOrParenthesis(char c) { return c == '(' || c == ')' || c == '&' || c == '|'; }

int DigitValue(char c) { return c == '0' ? 0 : c == '1' ? 1 : kMalformed; }

char DigitOf(int value) { return static_cast<char>('0' + value); }

int NameDigit(std::string_view token, const NameTest& owned) {
    const PrefixedName term = SplitPrefixedName(token);
    if (term.action == 'H') return owned(term.name) ? 1 : 0;
    if (term.action == 'N') return owned(term.name) ? 0 : 1;
    return 0;
}

}  // namespace

PrefixedName SplitPrefixedName(std::string_view token) {
    if (token.empty()) return {};
    return {token[0], token.size() > 2 ? token.substr(2) : std::string_view{}};
}

int EvaluateFlatText(std::string_view text) {
    // Digit, then pairs of operator and digit: folding the first three characters into one
    // digit until one is left accepts exactly this shape.
    if (text.size() % 2 == 0) return kMalformed;
    int value = DigitValue(text[0]);
    // With "1|0&0", 1|0 gives 1 and then 1&0 gives 0, so the result is 0, where giving &
    // precedence would give 1.
    for (size_t i = 1; value != kMalformed && i < text.size(); i += 2) {
        const int operand = DigitValue(text[i + 1]);
        if (operand == kMalformed) return kMalformed;
        if (text[i] == '&') {
            value &= operand;
        } else if (text[i] == '|') {
            value |= operand;
        } else {
            return kMalformed;
        }
    }
    return value;
}

int EvaluateBoolText(std::string_view text) {
    std::string work(text);
    for (;;) {
        if (work == "0" || work == "1") return DigitValue(work[0]);
        const size_t open = work.rfind('(');
        const size_t close = open == std::string::npos ? std::string::npos : work.find(')', open);
        if (close == std::string::npos) return EvaluateFlatText(work);
        const int group = EvaluateFlatText(std::string_view(work).substr(open + 1, close - open - 1));
        if (group == kMalformed) return kMalformed;
        // For "(1|0)&1" the group "1|0" becomes "1", leaving "1&1", which the flat pass folds to
        // 1. A "(" with no ")" after it leaves the whole text to the flat pass, which rejects the
        // parenthesis.
        work.replace(open, close - open + 1, 1, DigitOf(group));
    }
}

std::string SubstituteNames(std::string_view expression, const NameTest& owned) {
    std::string result;
    size_t nameStart = std::string_view::npos;
    // The loop runs one step past the end so that the last name is closed as though a break
    // followed it. For "H_Key&N_Gate", with the key owned and the gate not, the result is "1&1".
    for (size_t i = 0; i <= expression.size(); ++i) {
        const bool atBreak = i == expression.size() || IsOperatorOrParenthesis(expression[i]);
        if (!atBreak) {
            if (nameStart == std::string_view::npos) nameStart = i;
            continue;
        }
        if (nameStart != std::string_view::npos) {
            result += DigitOf(NameDigit(expression.substr(nameStart, i - nameStart), owned));
            nameStart = std::string_view::npos;
        }
        if (i < expression.size()) result += expression[i];
    }
    return result;
}

bool EvaluateFlagExpression(std::string_view expression, const NameTest& owned) {
    if (expression.empty()) return true;
    return EvaluateBoolText(SubstituteNames(expression, owned)) == 1;
}

}  // namespace logic
