// The pictures of the tool bar buttons (22x22) and the window icon, drawn here so that the
// program needs no image files.
#pragma once

#include "Graphics.h"

namespace pictures {

TBitmap Open();      // a folder
TBitmap Save();      // a diskette
TBitmap CutText();   // scissors
TBitmap LoadText();  // an arrow into a sign
TBitmap Exit();      // a door with an arrow
TBitmap About();     // an "i" in a circle
TBitmap Window();    // a small LED sign

// An LED sign that fills a picture of the given size.
TBitmap Sign(int width, int height);

}  // namespace pictures
