// Names the services that own the blocks of a save file (the scene, the
// battle, its pool, the script host) and what a save asks of them.
#pragma once

void RegisterSaveBlockOwners();
