#pragma once

#include <array>
#include <string>

#include <QDialog>

#include "formats/channel/ReleaseFacts.h"
#include "window/WindowOps.h"

class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace pregonix::ui {

// The release facts of one version: a form of the text facts (the release notes on several
// lines) and a table of the installers, one row each, whose cells are edited in place. Add
// Installer asks the controller for an installer from a file (its SHA-256 computed) and adds
// its row, for the user to give its address; Remove takes the selected row away. Save hands
// the facts to the controller, which keeps the dialog open when it refuses them. Texts are
// UTF-8 on the way in and out.
class ReleaseFactsDialog final : public QDialog {
    Q_OBJECT

  public:
    ReleaseFactsDialog(const QString& title, const channel::ReleaseFacts& facts,
                       app::ReleaseFactsActions actions, QWidget* parent);

    // The facts as the dialog holds them now.
    channel::ReleaseFacts Facts() const;

  private:
    void AddInstallerRow(const channel::Installer& installer);
    void AddInstaller();
    void RemoveInstaller();
    void Save();

    app::ReleaseFactsActions actions_;
    std::vector<QLineEdit*> lines_;  // by channel::FactKeys(), null for the release notes
    QPlainTextEdit* notes_ = nullptr;
    QTableWidget* installers_ = nullptr;
};

}  // namespace pregonix::ui
