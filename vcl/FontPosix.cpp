// The windows were laid out for "MS Sans Serif". Where it is missing, Liberation Sans at the
// same pixel height is about as wide, so texts still fit their places.
#include "WindowFont.h"

QStringList WindowFontFamilies() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
            QStringLiteral("DejaVu Sans")};
}
