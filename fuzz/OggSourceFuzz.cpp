// The Ogg Vorbis source on untrusted bytes: opened from memory, read to its
// end in uneven pieces, sought and read again, as the players and the
// streaming buffer use it.
#include <cstdint>
#include <vector>

#include "sound/OggSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    COggSource source;
    if (!source.OpenMemory(data, static_cast<uint32_t>(size))) return 0;
    const int32_t length = source.GetLength();
    if (!source.GetFormat() || length < 0) __builtin_trap();
    std::vector<uint8_t> out(6000);
    const int32_t pieces[] = {1, 4096, 4097, 3, 6000};
    for (int i = 0; i < 4000; ++i) {
        int32_t got = 0;
        const int32_t want = pieces[i % 5];
        if (!source.Read(want, out.data(), &got)) break;
        if (got < 0 || got > want) __builtin_trap();
        if (got == 0) break;
    }
    for (int32_t at : {0, length / 2, length, length + 7, -4}) {
        source.Seek(at);
        int32_t got = 0;
        source.Read(5000, out.data(), &got);
    }
    source.Close();
    source.Prepare();
    return 0;
}
