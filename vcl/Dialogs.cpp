#include "Dialogs.h"

#include <QFileInfo>
#include <QStringList>

QStringList QtNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QString patterns = parts.at(i + 1).trimmed();
        patterns.replace(u';', u' ');
        // Qt reads the patterns from the parentheses at the end of the text it shows.
        const QString ending = QStringLiteral("(") + patterns + QStringLiteral(")");
        filters.append(description.endsWith(ending) ? description
                                                    : description + QStringLiteral(" ") + ending);
    }
    return filters;
}

TFileDialog::TFileDialog(QWidget* owner, const char* name, QFileDialog::AcceptMode mode)
    : QObject(owner), owner_(owner), mode_(mode) {
    setObjectName(QString::fromLatin1(name));
}

void TFileDialog::SetDefaultExt(const std::string& extension) {
    std::string plain = extension;
    if (plain.starts_with("*")) {
        plain.erase(0, 1);
    }
    if (plain.starts_with(".")) {
        plain.erase(0, 1);
    }
    defaultExt_ = plain;
}

bool TFileDialog::Execute() {
    QFileDialog dialog(owner_ != nullptr ? owner_->window() : nullptr);
    dialog.setObjectName(objectName());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode_);
    // Any name may be typed, also in the open dialog.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(filter_);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    dialog.setDefaultSuffix(QString::fromStdString(defaultExt_));
    if (!fileName_.empty()) {
        dialog.selectFile(QString::fromStdString(fileName_));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return false;
    }
    fileName_ = QFileInfo(chosen.first()).absoluteFilePath().toStdString();
    return true;
}
