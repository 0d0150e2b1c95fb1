#pragma once

#include <string>
#include <vector>

#include <QAbstractListModel>

namespace pregonix::ui {

// The lines of the file list and of the site list, kept as the Windows-1252 text the commands
// gave, and converted for display only for the rows on screen. Replacing all lines at once is
// one model reset, so a folder of thousands of files fills the list in one step.
class LineListModel final : public QAbstractListModel {
  public:
    explicit LineListModel(QObject* parent) : QAbstractListModel(parent) {}

    void SetLines(std::vector<std::string> lines);
    const std::vector<std::string>& lines() const { return lines_; }

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    std::vector<std::string> lines_;
};

}  // namespace pregonix::ui
