/*
 * Keeps condition factories by name in an ordered map that can be searched with a string_view, and
 * provides the built-in `message` condition. ReplayConditions lazily builds the shared registry
 * with that one entry; other code adds or removes entries through Register and Unregister, and the
 * parser resolves names with Find.
 */
#include "platform/window/ReplayConditions.h"

#include "platform/sys/Message.h"

namespace window {

void ConditionRegistry::Register(const std::string& name, ConditionFactory factory) {
    // Assignment replaces any factory already registered under the name.
    factories_[name] = std::move(factory);
}

void ConditionRegistry::Unregister(const std::string& name) { factories_.erase(name); }

const ConditionFactory* ConditionRegistry::Find(std::string_view name) const {
    const auto found = factories_.find(name);
    // The pointer refers into the map and stays valid until that entry is erased.
    return found == factories_.end() ? nullptr : &found->second;
}

std::vector<std::string> ConditionRegistry::Names() const {
    std::vector<std::string> names;
    // Names come out sorted, following the map order.
    for (const auto& [name, factory] : factories_) names.push_back(name);
    return names;
}

BoundCondition MessageShownCondition(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {nullptr, "message needs the text to look for"};
    std::string wanted;
    for (const std::string& argument : arguments) {
        // Words are joined by single spaces, so unquoted `message Level  done` looks for "Level
        // done"; quoting keeps inner spaces.
        if (!wanted.empty()) wanted += ' ';
        wanted += argument;
    }
    // `wanted` is captured by value; each call rescans all shown messages for it as a substring.
    return {[wanted] {
                for (const std::string& shown : platform::ShownMessages()) {
                    if (shown.find(wanted) != std::string::npos) return true;
                }
                return false;
            },
            ""};
}

ConditionRegistry& ReplayConditions() {
    // Built once on first call; every caller then shares and may modify the same registry.
    static ConditionRegistry registry = [] {
        ConditionRegistry made;
        made.Register("message", MessageShownCondition);
        return made;
    }();
    return registry;
}

}  // namespace window
