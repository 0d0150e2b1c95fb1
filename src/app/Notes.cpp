/*
 * Gives MainWindow's two notes commands empty bodies, without any effect.
 */
#include "app/MainWindow.h"

namespace pregonix::app {

void MainWindow::mu_opennotes_Click() {}
void MainWindow::mu_savenotes_Click() {}

}  // namespace pregonix::app
