/*
 * Translates the programs' filter and extension formats into Qt's and runs the file dialog.
 * Execute builds a new dialog from the stored settings on each call, so the setters take effect at
 * the next call.
 */
#include "Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "QtText.h"

// "Images|*.png;*.bmp" becomes "Images (*.png *.bmp)"; a description that already ends in the same
// parentheses is kept as it is.
QStringList QtNameFilters(const std::string& filter) {
    const QStringList parts = ToQt(filter).split(u'|');
    QStringList filters;
    // A last part without a partner is dropped. An empty filter splits into one empty part and so
    // gives no filters.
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

TFileDialog::TFileDialog(TComponent* owner, const char* name, Kind kind)
    : TComponent(owner), kind_(kind) {
    SetName(name);
}

void TFileDialog::SetDefaultExt(const std::string& extension) {
    std::string plain = extension;
    // The star goes first, so that the dot behind it is then in front: "*.txt", ".txt", "txt".
    if (plain.starts_with("*")) {
        plain.erase(0, 1);
    }
    if (plain.starts_with(".")) {
        plain.erase(0, 1);
    }
    defaultExt_ = plain;
}

bool TFileDialog::Execute() {
    // Without an owner, or with one that is not a control, the dialog has no parent window.
    const auto* owner = dynamic_cast<const TControl*>(Owner());
    QFileDialog dialog(owner != nullptr ? owner->Handle()->window() : nullptr);
    dialog.setObjectName(ToQt(Name()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(kind_ == Kind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Any name may be typed, also in the open dialog.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(filter_);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    dialog.setDefaultSuffix(ToQt(defaultExt_));
    if (!fileName_.empty()) {
        dialog.selectFile(ToQt(fileName_));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return false;
    }
    // Reached only after a confirmed choice, so the earlier returns keep the previous name.
    fileName_ = QFileInfo(chosen.first()).absoluteFilePath().toStdString();
    return true;
}
