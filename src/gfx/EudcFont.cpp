/*
 * Points the stored user-defined font setting at another font and later puts the old setting back.
 * Load obtains the switch function, without which Register fails. Each change of the stored value
 * is bracketed by switching the characters off and on again. WriteValue saves the old setting in
 * previous_ or marks the value for deletion, and Unload, also run by the destructor, acts on both.
 */
#include "gfx/EudcFont.h"

#include <cstring>
#include <string>

#include "platform/KeyValueStore.h"
#include "platform/TextRasterizer.h"

namespace {

CEudcFont::EnableFn g_enableFn = platform::EnableUserDefinedCharacters;
bool g_enableAvailable = true;

}  // namespace

void CEudcFont::SetEnableFunctionForTests(EnableFn fn, bool available) {
    g_enableFn = fn ? fn : platform::EnableUserDefinedCharacters;
    g_enableAvailable = available;
}

BOOL CEudcFont::Load() {
    if (enable_) return TRUE;
    // Set before the lookup so that Unload, which returns at once without it, resets the state on
    // the failure path too.
    moduleLoaded_ = true;
    enable_ = g_enableAvailable ? g_enableFn : nullptr;
    if (!enable_) {
        Unload();
        return FALSE;
    }
    return TRUE;
}

BOOL CEudcFont::Register(const char* path) {
    Restore();
    if (!enable_ || !enable_(false)) return FALSE;
    BOOL wrote = WriteValue(path, TRUE);
    // Switched on again even when the write failed, or the characters would stay off.
    BOOL enabled = enable_(true) ? TRUE : FALSE;
    return wrote && enabled;
}

BOOL CEudcFont::Restore() {
    if (!written_) return TRUE;
    if (!enable_ || !enable_(false)) return FALSE;
    WriteValue(previous_, FALSE);
    written_ = FALSE;
    return enable_(true) ? TRUE : FALSE;
}

void CEudcFont::Unload() {
    if (!moduleLoaded_) return;
    // Restore and DeleteValue both need enable_, so it is cleared only after them.
    Restore();
    if (deleteAtExit_) {
        DeleteValue();
        deleteAtExit_ = FALSE;
    }
    enable_ = nullptr;
    moduleLoaded_ = false;
}

BOOL CEudcFont::WriteValue(const char* data, BOOL rememberOld) {
    if (rememberOld) {
        std::string old;
        // A value that cannot be read, or one too long for the buffer, counts
        // as absent: it is deleted at exit.
        if (!platform::GetStoredValue(platform::kUserDefinedFontKey, &old) || old.size() >= kValueSize) {
            previous_[0] = '\0';
            deleteAtExit_ = TRUE;
        } else {
            std::memcpy(previous_, old.c_str(), old.size() + 1);
            // The new value was already stored, so there is no other setting to return to and it
            // is deleted on unload.
            if (old == data) deleteAtExit_ = TRUE;
        }
    }
    if (!platform::SetStoredValue(platform::kUserDefinedFontKey, data)) return FALSE;
    written_ = TRUE;
    return TRUE;
}

BOOL CEudcFont::DeleteValue() {
    if (!enable_ || !enable_(false)) return FALSE;
    BOOL deleted = platform::DeleteStoredValue(platform::kUserDefinedFontKey) ? TRUE : FALSE;
    return (enable_(true) && deleted) ? TRUE : FALSE;
}
