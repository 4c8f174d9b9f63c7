// The windows were laid out for "MS Sans Serif", which every Windows has; newer ones map it to
// its TrueType successor.
#include "WindowFont.h"

QStringList WindowFontFamilies() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")};
}
