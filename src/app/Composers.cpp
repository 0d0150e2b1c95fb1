#include "app/MainWindow.h"

namespace pregonix::app {

void MainWindow::mu_mailcompose_Click() {}
void MainWindow::mu_mailtoNewestShareware_Click() {}
void MainWindow::mu_mailtoSimtel_Click() {}
void MainWindow::mu_emailclose_Click() {}
void MainWindow::Compose(const std::function<std::string()>&) {}

}  // namespace pregonix::app
