// A small per-user store of named string values: the stand-in for the
// registry keys the game touches (the user-defined-character font).
//
// Keys are paths such as "EUDC\\932\\SystemDefaultEUDCFont". The store is
// one text file ("key=value" lines) under the user's configuration folder,
// rewritten whole and atomically on every change.
#pragma once

#include <string>

namespace platform {

bool GetStoredValue(const std::string& key, std::string* value);
// Values may not contain line breaks; such a value is refused.
bool SetStoredValue(const std::string& key, const std::string& value);
// Deleting a value that does not exist succeeds.
bool DeleteStoredValue(const std::string& key);

// The file of the store: $XDG_CONFIG_HOME/veltrane2/registry, or
// ~/.config/veltrane2/registry. Tests point it elsewhere.
std::string KeyValueStorePath();
void SetKeyValueStorePath(const std::string& path);

}  // namespace platform
