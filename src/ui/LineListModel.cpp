/*
 * Serves one row per stored line to a list view, converting text on request.
 */
#include "ui/LineListModel.h"

#include "ui/TextBridge.h"

namespace pregonix::ui {

void LineListModel::SetLines(std::vector<std::string> lines) {
    // The reset clears a view's selection, so ShowProgramFiles notes the selected name before it
    // calls this.
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

int LineListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent counts 0.
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount({})) return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole) {
        return {};
    }
    return ToQString(lines_[static_cast<std::size_t>(index.row())]);
}

}  // namespace pregonix::ui
