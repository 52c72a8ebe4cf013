#include "Scene/PersonList.h"

#include "app/state/GameState.h"

std::vector<PersonInfo> g_PersonList;

namespace {
const ResetRegistration kPersonListReset([] { g_PersonList.clear(); });
}

PersonInfo* FindPerson(const std::string& name) {
    for (auto it = g_PersonList.rbegin(); it != g_PersonList.rend(); ++it) {
        if (it->name == name) return &*it;
    }
    return nullptr;
}
