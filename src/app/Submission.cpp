#include "app/MainWindow.h"

namespace pregonix::app {

void MainWindow::mu_listwebs_Click() {}
void MainWindow::mu_listemails_Click() {}
void MainWindow::PopDistList() {}
void MainWindow::List1_DblClick() {}
void MainWindow::mu_closeLists_Click() {}
void MainWindow::CheckPast() {}
void MainWindow::StartSubmission(std::string_view) {}

}  // namespace pregonix::app
