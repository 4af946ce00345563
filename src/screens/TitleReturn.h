// The way out of a game to the title, shared by the screens that offer it
// (the game and replay menus, the settings screen, the game over).
#pragma once

// Replaces every stage by the title, ends the script's jobs and the scene
// (which also closes the battle). A replay ends here too: the next game,
// new or loaded, is an ordinary one with its saves and its game menu.
void ResetToTitle();
