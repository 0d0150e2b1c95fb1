#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QDialog>
#include <QString>

#include "window/WindowOps.h"

class QTableWidget;

namespace pregonix::ui {

// A table of findings (the field, its value, what was found) in a dialog the user can make as
// large as the values need; long values wrap within their cells. With an accept caption it asks
// (the import preview: "Import" or Cancel); without one it only shows (the check: Close), and a
// double-click on a row chooses that row.
class FindingsDialog final : public QDialog {
    Q_OBJECT

  public:
    FindingsDialog(const QString& title, const QString& intro,
                   const std::vector<app::FindingRow>& rows, const QString& acceptCaption,
                   QWidget* parent);

    // The row double-clicked, if the dialog was left that way.
    std::optional<std::size_t> ChosenRow() const { return chosen_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FitColumns();
    QTableWidget* table_ = nullptr;
    std::optional<std::size_t> chosen_;
};

}  // namespace pregonix::ui
