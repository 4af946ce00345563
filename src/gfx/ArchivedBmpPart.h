// A part of a large archived .bmp sheet, decoded from the sheet's header and
// the rows the part covers alone: the rows are unpacked as far as the part
// reaches and never held whole (a screen that shows one cell of a sheet of
// thousands of rows paid for the whole sheet's bytes).
#pragma once

#include "platform/Types.h"

class CImage32;

// FALSE where the sheet cannot be read so (a loose file, another packing or
// pixel layout, a part reaching outside it, a damaged sheet): the caller
// then reads it whole.
BOOL LoadArchivedBmpPart(const char* path, const RECT& part, CImage32* image);
