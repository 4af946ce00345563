// The player's folders: the home folder, the XDG base folders and the
// folder that holds the player's files (saves, settings, game.dat).
#pragma once

#include <string>

namespace platform {

// $HOME when it is an absolute path, else the home folder of the user in
// the password database; empty when neither names one.
std::string HomeFolder();

// $XDG_CONFIG_HOME and $XDG_DATA_HOME when they are absolute paths (a
// relative value is ignored, as the XDG base directory rules say), else
// ~/.config and ~/.local/share; empty when there is no home folder.
std::string ConfigHome();
std::string DataHome();

// Whether the player may write into `folder`: access(W_OK), which a
// read-only file system refuses even to root.
bool FolderWritable(const std::string& folder);

// The folder that holds save/ for a program in `programFolder`: the program
// folder itself when the player can write it (its save/ when that exists
// already), so that a portable copy keeps its saves beside it; else
// DataHome()/veltrane2. `writable` decides; tests inject it.
std::string ChooseSaveRoot(const std::string& programFolder, bool (*writable)(const std::string&) = FolderWritable);

// Makes `path` and the folders on the way to it that are missing with mode
// 0700, and checks that `path` is a real folder (not a link) that the user
// owns and nobody else can write. False otherwise; errno then tells why.
bool MakePrivateFolder(const std::string& path);

}  // namespace platform
