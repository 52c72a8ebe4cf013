#pragma once
// The conditions a replay can wait for or expect ("stage Game_Play", "clue H_Key"). Each
// subsystem registers its own at start-up: a name and a factory that checks the arguments when
// the replay is read and binds them into a test run while it plays. The window layer itself
// registers only `message TEXT`.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace window {

using ConditionTest = std::function<bool()>;

// What a factory makes of its arguments: a test, or the reason they are wrong.
struct BoundCondition {
    ConditionTest test;
    std::string error;
};

using ConditionFactory = std::function<BoundCondition(const std::vector<std::string>& arguments)>;

class ConditionRegistry {
public:
    // Adds a condition, replacing one of the same name.
    void Register(const std::string& name, ConditionFactory factory);
    void Unregister(const std::string& name);
    const ConditionFactory* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, ConditionFactory, std::less<>> factories_;
};

// The registry replays are read against. It starts with `message TEXT`: holds once a message
// containing TEXT (the arguments joined by single spaces) has been shown.
ConditionRegistry& ReplayConditions();

// `message TEXT` on its own, for registries made in tests.
BoundCondition MessageShownCondition(const std::vector<std::string>& arguments);

}  // namespace window
