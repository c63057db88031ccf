// Choosing a folder with the folder dialog, through a hook that tests replace to answer it.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace kvx {

// Returns the chosen folder, "" when the user cancelled.
using FolderChooser =
    std::function<QString(QWidget* parent, const QString& title, const QString& start)>;

QString chooseFolder(QWidget* parent, const QString& title, const QString& start);

// Installs a chooser and returns the previous one; an empty one restores the folder dialog.
FolderChooser setFolderChooser(FolderChooser chooser);

} // namespace kvx
