/*
 * Reads and writes whole files as raw bytes; a file that cannot be opened reads as empty, and a
 * write to it does nothing.
 */
#include "TestFiles.h"

#include <QFile>

std::string ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

void WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return;
    }
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}
