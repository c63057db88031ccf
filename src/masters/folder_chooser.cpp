/*
 * Routes each folder request through one installed chooser kept in a function-local static. When
 * that chooser is empty it falls back to QFileDialog::getExistingDirectory; setFolderChooser swaps
 * a new one in and returns the previous one.
 */
#include "masters/folder_chooser.h"

#include <QFileDialog>
#include <utility>

namespace kvx {

namespace {

FolderChooser& installedChooser() {
    static FolderChooser chooser;
    return chooser;
}

} // namespace

QString chooseFolder(QWidget* parent, const QString& title, const QString& start) {
    if (const FolderChooser& chooser = installedChooser())
        return chooser(parent, title, start);
    return QFileDialog::getExistingDirectory(parent, title, start);
}

FolderChooser setFolderChooser(FolderChooser chooser) {
    return std::exchange(installedChooser(), std::move(chooser));
}

} // namespace kvx
