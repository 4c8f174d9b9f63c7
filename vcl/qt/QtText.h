// Texts on their way between the layer and Qt. For the layer's own units and for tests: the
// programs see none of it.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

// A UTF-8 text as Qt holds it.
inline QString ToQt(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Qt's form of a dialog filter: "Text Files (*.txt)|*.txt" gives "Text Files (*.txt)", and a
// description without its patterns gets them added ("Text|*.txt;*.text" gives
// "Text (*.txt *.text)"). One Qt filter per pair.
QStringList QtNameFilters(const std::string& filter);
