// The families of the windows' font, in the order they are looked for.
#pragma once

#include <QStringList>

QStringList WindowFontFamilies();
