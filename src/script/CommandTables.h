// The handler registered for a command name (the tables of
// CommandTables.cpp), or null.
#pragma once

namespace script {

int (*HandlerOf(const char* name))(int call);

}  // namespace script
