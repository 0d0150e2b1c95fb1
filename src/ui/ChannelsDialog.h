#pragma once

#include <cstddef>
#include <vector>

#include <QDialog>
#include <QString>

#include "window/WindowOps.h"

class QListWidget;
class QPushButton;
class QTableWidget;

namespace pregonix::ui {

// The release channels of a version: a list with each channel's check result, a tick for each
// one that may be exported, and the findings of the channel selected. Export leaves with the
// ticked channels; Close with none.
class ChannelsDialog final : public QDialog {
    Q_OBJECT

  public:
    ChannelsDialog(const QString& title, const std::vector<app::ChannelRow>& rows, QWidget* parent);

    // The ticked rows, in order, once the dialog was left with Export.
    std::vector<std::size_t> Chosen() const { return chosen_; }

  private:
    void ShowFindingsOf(int row);
    void UpdateExport();

    std::vector<app::ChannelRow> rows_;
    QListWidget* channels_ = nullptr;
    QTableWidget* findings_ = nullptr;
    QPushButton* export_ = nullptr;
    std::vector<std::size_t> chosen_;
};

}  // namespace pregonix::ui
