#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace orlune {

// Asks the user for folders (several at once, confirm button "Add") and
// answers with their absolute paths, none when cancelled. Through the
// desktop portal's file chooser when the session offers one, else a Qt
// folder dialog. `done` runs on the main thread, at most once.
using FolderChooser = std::function<void(QWidget* parent, const QString& title, const QString& acceptLabel,
                                         std::function<void(QStringList paths)> done)>;

// What the chooser offers: several folders at once or one, and the folder it
// opens at (none: the chooser's own choice).
struct FolderChoice {
  bool several = true;
  QString startFolder;
};

FolderChooser desktopFolderChooser(FolderChoice choice = {});

}  // namespace orlune
