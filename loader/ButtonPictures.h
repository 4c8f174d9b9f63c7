// The pictures of the tool bar buttons (22x22) and the window icon, drawn here so that the
// program needs no image files.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace pictures {

QIcon Open();      // a folder
QIcon Save();      // a diskette
QIcon CutText();   // scissors
QIcon LoadText();  // an arrow into a sign
QIcon Exit();      // a door with an arrow
QIcon About();     // an "i" in a circle
QIcon Window();    // a small LED sign

// An LED sign that fills a picture of the given size.
QPixmap Sign(int width, int height);

}  // namespace pictures
