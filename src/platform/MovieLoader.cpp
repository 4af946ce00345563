// The player class of MoviePlayer.h on the movie module (MovieModule.h),
// which is loaded from the executable's folder when the first movie opens.
// Without the module no movie opens.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <thread>

#include "platform/DebugOutput.h"
#include "platform/LibraryFile.h"
#include "platform/MovieModule.h"
#include "platform/MoviePlayer.h"
#include "platform/Recorder.h"
#include "platform/SpareThreads.h"

namespace platform {
namespace {

// A music stream and two loads ahead.
constexpr int kSparesForTheLoad = 3;

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return ".";
    const std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

const MovieModuleTable* Table() {
    static const MovieModuleTable* table = [] {
        const std::string path = ExecutableFolder() + "/" VELTRANE2_MOVIE_MODULE;
        // A module cut short (a failed copy, a full disk) would kill the
        // program by SIGBUS as the loader touches it: it counts as missing,
        // and the player is told which file it is (this file is UTF-8, as
        // the terminal is).
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && !LibraryFileIsWhole(path)) {
            std::fprintf(stderr, "%s が壊れているため、ムービーを再生できません。\n", VELTRANE2_MOVIE_MODULE);
            std::fflush(stderr);
            WriteDebugOutput("movie module not loaded: " + path + " is damaged\n");
            return static_cast<const MovieModuleTable*>(nullptr);
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = dlerror();
            WriteDebugOutput(std::string("movie module not loaded: ") + (error ? error : path.c_str()) + "\n");
            return static_cast<const MovieModuleTable*>(nullptr);
        }
        auto get = reinterpret_cast<const MovieModuleTable* (*)()>(dlsym(handle, VELTRANE2_MOVIE_TABLE));
        return get ? get() : nullptr;
    }();
    return table;
}

// The player decodes at its own pace (on its thread, or on the manual
// clock): what the game asks of it is recorded, and its own work inside is
// not (Recorder.h).
template <typename Ask>
uint32_t Answer(Ask ask, uint32_t* code = nullptr) {
    uint32_t live;
    {
        recorder::UnrecordedScope unrecorded;
        live = static_cast<uint32_t>(ask());
    }
    uint32_t v[2] = {live, code ? *code : 0};
    recorder::Observe(RecordChannel::Movie, v);
    if (code) *code = v[1];
    return v[0];
}

}  // namespace

void PreloadMovieModule() {
    // No thread can be made while the module's libraries load: the threads
    // that the title's music and a screen's load take meanwhile are made
    // first.
    ReserveSpareThreads(kSparesForTheLoad);
    // Joined at exit: the process must not end while the loader thread is
    // still running the initialisers of the module's libraries (it would
    // tear down what they are building). The wait is at most the rest of
    // the load. A child forked meanwhile has a copy of the thread object
    // but not the thread, and leaves it alone.
    struct Loader {
        pid_t owner = getpid();
        std::thread* thread = new std::thread([] { Table(); });
        ~Loader() {
            if (getpid() != owner) return;
            thread->join();
            delete thread;
        }
    };
    static Loader loader;
}

std::unique_ptr<Movie> Movie::Open(const std::string& path, HWND notify, MovieFrameSink* sink) {
    recorder::UnrecordedScope unrecorded;
    const MovieModuleTable* table = Table();
    void* player = table ? table->open(path, notify, sink) : nullptr;
    if (!player) return nullptr;
    // The impl pointer holds the module's player and gives it back to the
    // module to delete.
    std::shared_ptr<MovieImpl> impl(static_cast<MovieImpl*>(player), [table](MovieImpl* p) {
        recorder::UnrecordedScope unrecordedDestroy;
        table->destroy(p);
        recorder::MovieClosed();
    });
    recorder::MovieOpened();
    return std::unique_ptr<Movie>(new Movie(std::move(impl)));
}

Movie::Movie(std::shared_ptr<MovieImpl> impl) : impl_(std::move(impl)) {}
Movie::~Movie() = default;

void Movie::Run() {
    recorder::UnrecordedScope unrecorded;
    Table()->run(impl_.get());
}
void Movie::Pause() {
    recorder::UnrecordedScope unrecorded;
    Table()->pause(impl_.get());
}
void Movie::Stop() {
    recorder::UnrecordedScope unrecorded;
    Table()->stop(impl_.get());
}
void Movie::Seek(uint32_t ms) {
    recorder::UnrecordedScope unrecorded;
    Table()->seek(impl_.get(), ms);
}
bool Movie::IsRunning() const {
    return Answer([&] { return Table()->isRunning(impl_.get()); }) != 0;
}
bool Movie::IsPaused() const {
    return Answer([&] { return Table()->isPaused(impl_.get()); }) != 0;
}
uint32_t Movie::PositionMs() const {
    return Answer([&] { return Table()->positionMs(impl_.get()); });
}
void Movie::SetVolume(LONG volume) {
    recorder::UnrecordedScope unrecorded;
    Table()->setVolume(impl_.get(), volume);
}
int Movie::Width() const { return Table()->width(impl_.get()); }
int Movie::Height() const { return Table()->height(impl_.get()); }
bool Movie::HasAudio() const { return Table()->hasAudio(impl_.get()); }
uint64_t Movie::FramesShown() const {
    return Answer([&] { return Table()->framesShown(impl_.get()); });
}
bool Movie::TakeEvent(int* code) {
    int live = 0;
    uint32_t c = 0;
    const bool taken = Answer(
                           [&] {
                               const bool t = Table()->takeEvent(impl_.get(), &live);
                               c = static_cast<uint32_t>(live);
                               return t;
                           },
                           &c) != 0;
    *code = static_cast<int>(c);
    return taken;
}

}  // namespace platform
