#include <filesystem>

#include <QApplication>

#include "ui/QtMainWindow.h"

// Pregonix keeps all its files in the folder it is started in.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Pregonix");
    pregonix::ui::QtMainWindow window(std::filesystem::current_path());
    window.show();
    return QApplication::exec();
}
