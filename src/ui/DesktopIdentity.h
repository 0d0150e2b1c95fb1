#pragma once

#include <QIcon>
#include <QString>

// How the desktop knows Pregonix's window: by its icon and by the name of its menu entry, so
// that docks and task bars put the running window with its entry.
namespace pregonix::ui {

// The installed theme's icon where the desktop has one, else the copy built into the program,
// in every size it is drawn in.
QIcon WindowIcon();
// The desktop entry's name without ".desktop" (the application id).
QString DesktopFileName();

}  // namespace pregonix::ui
