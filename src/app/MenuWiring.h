#pragma once
// The menus' hooks into the shell (ui/Menu.h MenuServices).

namespace app {

// Installs the menu services and the HUD's way into the in-game menu.
void InstallMenuServices();
// The end of a game (quit to the title): the world, the characters, the movie and every
// cached texture go, and no act is current.
void EndGame();

}  // namespace app
