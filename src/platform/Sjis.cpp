/*
 * Runs text through iconv in passes, carrying on past input it rejects, so a conversion gives text
 * back whatever the bytes.
 */
#include "platform/Sjis.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {
namespace {

std::string Convert(std::string_view in, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    // Without a converter the input comes back unchanged.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    std::vector<char> buffer(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer.data(), buffer.size() - dstLeft);
        if (r == static_cast<size_t>(-1)) {
            // The buffer filled up: src and srcLeft already stand past what was converted, so the
            // next pass resumes there.
            if (errno == E2BIG) continue;
            // An invalid or cut sequence: replace one byte and go on.
            out.push_back('?');
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) { return Convert(sjis, "CP932", "UTF-8"); }
std::string Utf8ToSjis(std::string_view utf8) { return Convert(utf8, "UTF-8", "CP932"); }

}  // namespace platform
