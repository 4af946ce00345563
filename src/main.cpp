// The program's entry: the application object on the real window.
#include <cstdlib>
#include <cstring>

#include "app/GameApp.h"
#include "platform/Backend.h"
#include "platform/DebugOutput.h"
#include "platform/TerminationSignal.h"

static CGameApp theApp;

int main(int argc, char** argv) {
    // "--developer" offers the developer tools (F12); nothing else does.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--developer") == 0) theApp.developer = true;
    }
    // Diagnostics are for developers only: they reach stderr when asked for.
    if (const char* trace = std::getenv("VELTRANE2_TRACE"); trace && *trace && *trace != '0')
        platform::EnableDebugOutput(true);
    // SIGTERM and SIGINT end the program through its normal exit.
    platform::InstallTerminationHandlers();
    platform::SetBackend(platform::CreateSdlBackend());
    int code = theApp.Run();
    platform::SetBackend(nullptr);
    return code;
}
