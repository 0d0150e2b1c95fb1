#include "app/MainWindow.h"

namespace pregonix::app {

void MainWindow::mu_maintWeb_Click() {}
void MainWindow::mu_maintEmail_Click() {}
void MainWindow::PopSiteList() {}
void MainWindow::mu_maintAdd_Click() {}
void MainWindow::mu_maintEdit_Click() {}
void MainWindow::SiteSave_Click() {}
void MainWindow::SiteDelete_Click() {}
void MainWindow::SiteClose_Click() {}
void MainWindow::mu_maintClose_Click() {}
void MainWindow::StartMaintenance(std::string_view, std::string_view) {}

}  // namespace pregonix::app
