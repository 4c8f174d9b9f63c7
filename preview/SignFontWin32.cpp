#include <QCoreApplication>

#include "SignFont.h"

namespace {

// The build puts it beside the programs, its licence text beside it.
constexpr char kFontFile[] = "FullCyrSlav-VGA8.psf";

}  // namespace

std::string SignFontPath() {
    return (QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kFontFile))
        .toStdString();
}
