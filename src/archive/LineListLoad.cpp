// Reading a line list through the archive manager, kept apart from the
// splitting so that the splitting builds without the rest of the game.
#include "archive/LineList.h"

#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"

BOOL CLineList::Load(const char* relativePath) {
    CDataFile file(relativePath);
    if (!g_archiveManager.ReadFile(&file)) return FALSE;
    SetText(reinterpret_cast<const char*>(file.data), file.size);
    return TRUE;
}
