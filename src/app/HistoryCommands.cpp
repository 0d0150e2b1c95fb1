#include "app/MainWindow.h"

namespace pregonix::app {

void MainWindow::mu_history_success_Click() {}
void MainWindow::mu_history_failure_Click() {}
void MainWindow::mu_history_show_Click() {}
void MainWindow::mu_history_closerecord_Click() {}
void MainWindow::RecordOutcome(std::string_view, std::string_view) {}

}  // namespace pregonix::app
