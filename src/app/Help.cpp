/*
 * Handles the two help commands; both bodies are empty, so nothing happens.
 */
#include "app/MainWindow.h"

namespace pregonix::app {

void MainWindow::mu_helpContents_Click() {}
void MainWindow::mu_helpAbout_Click() {}

}  // namespace pregonix::app
