#include "BigBlocks.h"

// Windows' heap serves blocks above its own threshold (512 KiB on 64-bit) from separate
// virtual allocations already; there is nothing to set.
void MapBigBlocks() {}
