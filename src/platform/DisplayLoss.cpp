#include "platform/DisplayLoss.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/DebugOutput.h"
#include "platform/Files.h"

namespace platform {
namespace {

std::atomic<void (*)()> g_saver{nullptr};
std::atomic<bool> g_ending{false};

}  // namespace

void SetDisplayLossSaver(void (*save)()) { g_saver = save; }

void EndOnLostDisplay(const char* why) {
    // The saver itself may run into the dead connection (through a library
    // that still holds it): that second loss only ends what the first began.
    if (g_ending.exchange(true)) _exit(kDisplayLostExitCode);
    WriteDebugOutput(std::string("display lost: ") + why + "\n");
    // This file is UTF-8, as the terminal is.
    static const char kLine[] = "ディスプレイとの接続が切れたため、ゲームを終了します。\n";
    std::fwrite(kLine, 1, sizeof(kLine) - 1, stderr);
    if (void (*save)() = g_saver.load()) save();
    // A save still being flushed to the disk is finished, not cut short.
    FinishFileWrites();
    std::fflush(stdout);
    std::fflush(stderr);
    // No exit handlers and no destructors: they would close the window and
    // wait on the display.
    _exit(kDisplayLostExitCode);
}

}  // namespace platform
