/*
 * Turns the scene's state into one flat block of bytes and back. WriteAdvSaveBlock reads
 * g_advScene directly, while ParseAdvSaveBlock fills a separate AdvRestoreArea and leaves the
 * scene alone. The block holds no tags or lengths: the order and width of the Writer calls are the
 * format, so a field added, moved or resized in one function needs the same change in the other.
 */
#include "adv/AdvSaveBlock.h"

#include <algorithm>
#include <cstring>

#include "adv/AdvScene.h"
#include "base/DebugTrace.h"
#include "base/LittleEndian.h"

namespace {

class Writer {
public:
    void Int(int32_t v) {
        // Lowest byte first; the unsigned cast makes the shifts plain bit moves for negative
        // values too: -2 gives FE FF FF FF.
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
    }
    // A zero-padded text field; the text is cut to leave its terminator.
    void Text(const char* s, size_t field) {
        // A null text gives n = 0 and so a field of zeros. A field of 256 holds at most 255 bytes
        // of text.
        const size_t n = s ? strnlen(s, field - 1) : 0;
        out.insert(out.end(), s, s + n);
        out.insert(out.end(), field - n, 0);
    }
    std::vector<uint8_t> out;
};

class Reader {
public:
    // Borrows the bytes and knows no end; the size test in ParseAdvSaveBlock must come before any
    // read.
    Reader(const uint8_t* p) : p_(p) {}
    int32_t Int() {
        const int32_t v = LoadLeInt32(p_);
        p_ += 4;
        return v;
    }
    // Always terminated, whatever the file holds.
    void Text(char* out, size_t field, size_t capacity) {
        // Bounded by both the stored field and the destination, less one byte for the terminator.
        const size_t n = strnlen(reinterpret_cast<const char*>(p_), std::min(field, capacity) - 1);
        std::memcpy(out, p_, n);
        out[n] = '\0';
        // Advances by the full field, however short the text, to land on the next one.
        p_ += field;
    }
    std::string Text(size_t field) {
        char buffer[512];
        Text(buffer, field, sizeof(buffer));
        return buffer;
    }

private:
    const uint8_t* p_;
};

}  // namespace

std::vector<uint8_t> WriteAdvSaveBlock() {
    CAdvScene& s = g_advScene;
    Writer w;
    w.Int(s.watermarkId);
    w.Int(s.checkpointCount);
    w.Int(s.currentList);
    for (const auto& list : s.lists) {
        // Ten slots are written whatever the list's length, so the fields after it keep their
        // offsets. Entries past the tenth are not stored.
        for (size_t i = 0; i < 10; ++i) w.Text(i < list.size() ? list[i].c_str() : "", 256);
    }
    for (int32_t r : s.results) w.Int(r);
    w.Int(s.spare0);
    w.Int(s.spare1);
    w.Int(s.namePlate);
    w.Int(s.mark);
    w.Text(s.rawMessage, 256);
    w.Text(s.cgLayer.name, 260);
    for (const CCharLayer& l : s.charLayers.layers) w.Text(l.name, 260);
    w.Text(s.bgm.name, 260);
    w.Text(s.se.name, 260);
    // The loop state is asked for only while a buffer exists; otherwise 0 is stored.
    w.Int(s.se.buffer ? s.se.GetLoop() : 0);
    const RECT& r = s.cgLayer.sprite.dest;
    w.Int(r.left);
    w.Int(r.top);
    w.Int(r.right);
    w.Int(r.bottom);
    w.Int(s.cgLayer.scrollMode);
    w.Int(s.charLayers.current);
    w.Int(s.cgLayer.hue);
    w.Int(s.cgLayer.saturation);
    for (const CCharLayer& l : s.charLayers.layers) {
        w.Int(l.hue);
        w.Int(l.saturation);
    }
    w.Int(static_cast<int32_t>(s.colour));
    w.Int(s.translucent);
    for (const CCharLayer& l : s.charLayers.layers) w.Int(l.alpha);
    w.Text(s.titleText, 256);
    w.Text(s.titleFace, 128);
    w.Int(s.titleSize);
    w.Int(s.titleX);
    w.Int(s.titleY);
    w.Int(s.sceneParam);
    // The vector is a member of w, so without the move it would be copied.
    return std::move(w.out);
}

bool ParseAdvSaveBlock(const uint8_t* data, size_t size, AdvRestoreArea* a) {
    // A longer block is accepted and its extra bytes are ignored.
    if (!data || size < kAdvSaveBlockBytes) return false;
    Reader r(data);
    a->watermarkId = r.Int();
    a->checkpointTarget = r.Int();
    a->currentList = r.Int();
    for (auto& list : a->lists) {
        list.clear();
        for (int i = 0; i < 10; ++i) {
            std::string entry = r.Text(256);
            // Empty slots are padding: a list saved with three filled entries comes back with
            // three, not ten.
            if (!entry.empty()) list.push_back(entry);
        }
    }
    for (int32_t& v : a->results) v = r.Int();
    a->spare0 = r.Int();
    a->spare1 = r.Int();
    a->namePlate = r.Int();
    a->mark = r.Int();
    r.Text(a->message, 256, sizeof(a->message));
    r.Text(a->cg, 260, sizeof(a->cg));
    for (auto& c : a->chars) r.Text(c, 260, sizeof(c));
    r.Text(a->music, 260, sizeof(a->music));
    r.Text(a->se, 260, sizeof(a->se));
    a->seLooping = r.Int();
    a->cgRect.left = r.Int();
    a->cgRect.top = r.Int();
    a->cgRect.right = r.Int();
    a->cgRect.bottom = r.Int();
    a->scrollMode = r.Int();
    a->currentChar = r.Int();
    a->cgHue = r.Int();
    a->cgSat = r.Int();
    for (int i = 0; i < 3; ++i) {
        a->charHue[i] = r.Int();
        a->charSat[i] = r.Int();
    }
    a->colour = r.Int();
    a->translucent = r.Int();
    for (int32_t& v : a->alpha) v = r.Int();
    r.Text(a->titleText, 256, sizeof(a->titleText));
    r.Text(a->titleFace, 128, sizeof(a->titleFace));
    a->titleSize = r.Int();
    a->titleX = r.Int();
    a->titleY = r.Int();
    a->sceneParam = r.Int();
    // The choice list and the character layer index arrays of three.
    if (a->currentList < 0 || a->currentList > 2 || a->currentChar < 0 || a->currentChar > 2) {
        DebugTrace("ParseAdvSaveBlock // choice list %d or character layer %d is none of 0..2\n", a->currentList,
                   a->currentChar);
        // The area has been filled by this point, so after false its contents must not be used.
        return false;
    }
    return true;
}
