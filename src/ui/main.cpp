#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

#include "ui/DesktopIdentity.h"
#include "ui/QtMainWindow.h"
#include "window/StartOptions.h"

namespace {

std::filesystem::path DocumentsFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QDir::homePath();
    return std::filesystem::path(documents.toStdU16String());
}

// Where a display server is to be found, Qt can open a window; elsewhere it would abort with a
// message about platform plugins that does not say what to do.
bool DisplayAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

// Offscreen and minimal platforms show nothing: a box there would wait for a click that never
// comes.
bool BoxCanBeSeen() {
    if (!DisplayAvailable()) return false;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return !platform.startsWith("offscreen") && !platform.startsWith("minimal");
}

}  // namespace

// Pregonix keeps all its files in one folder: the one named, else the one it is started in, or,
// from the desktop menu, its own folder among the user's documents.
int main(int argc, char** argv) {
    namespace app = pregonix::app;
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // A working directory removed under the program leaves the path empty, which is refused
    // as no folder rather than thrown.
    std::error_code noCurrent;
    const std::filesystem::path current = std::filesystem::current_path(noCurrent);
    const app::StartDecision start = app::DecideStart(arguments, {current, DocumentsFolder()});
    switch (start.action) {
        case app::StartAction::PrintHelp:
        case app::StartAction::PrintVersion:
            std::fputs(start.text.c_str(), stdout);
            return start.exitCode;
        case app::StartAction::Refuse:
            std::fprintf(stderr, "pregonix: %s\n", start.text.c_str());
            // Started from the desktop menu nobody sees standard error: the box says it there.
            if (BoxCanBeSeen()) {
                QApplication application(argc, argv);
                QMessageBox::critical(nullptr, "Pregonix", QString::fromLocal8Bit(start.text));
            }
            return start.exitCode;
        case app::StartAction::OpenWindow:
            break;
    }
    if (!DisplayAvailable()) {
        std::fputs(
            "pregonix: no display to open the window on (DISPLAY is not set); pregonix-cli works "
            "without one\n",
            stderr);
        return 1;
    }
    // The folder is also the working directory, where the help viewer finds pregonix.hlp.
    std::error_code ignored;
    std::filesystem::current_path(start.folder, ignored);
    QApplication application(argc, argv);
    QApplication::setApplicationName("Pregonix");
    QGuiApplication::setDesktopFileName(pregonix::ui::DesktopFileName());
    pregonix::ui::QtMainWindow window(start.folder);
    window.show();
    return QApplication::exec();
}
