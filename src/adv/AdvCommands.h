// The scenario's script commands: registers their bodies and the scene's
// checkpoint counter with the script side. Call before the script host
// starts (and again after a test forgot the registrations).
#pragma once

void RegisterAdvCommands();
