#include "ui/FindingsDialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/TextBridge.h"

namespace pregonix::ui {

namespace {

enum Column { kField, kValue, kFinding, kColumns };

}  // namespace

FindingsDialog::FindingsDialog(const QString& title, const QString& intro,
                               const std::vector<app::FindingRow>& rows,
                               const QString& acceptCaption, QWidget* parent)
    : QDialog(parent) {
    setObjectName("FindingsDialog");
    setWindowTitle(title);
    setSizeGripEnabled(true);

    table_ = new QTableWidget(static_cast<int>(rows.size()), kColumns, this);
    table_->setObjectName("Findings");
    table_->setHorizontalHeaderLabels({"Field", "Value", "Finding"});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(true);
    table_->setTextElideMode(Qt::ElideNone);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        const auto cell = [&](int column, const std::string& text) {
            auto* item = new QTableWidgetItem(NormalizeLineBreaks(ToQString(text)));
            item->setToolTip(item->text());
            table_->setItem(row, column, item);
        };
        cell(kField, rows[r].field);
        cell(kValue, rows[r].value);
        cell(kFinding, rows[r].problem);
    }
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(kField, QHeaderView::Interactive);
    header->setSectionResizeMode(kValue, QHeaderView::Stretch);
    header->setSectionResizeMode(kFinding, QHeaderView::Interactive);
    table_->verticalHeader()->hide();

    auto* buttons = new QDialogButtonBox(this);
    if (acceptCaption.isEmpty()) {
        QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
        close->setObjectName("FindingsClose");
        close->setDefault(true);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        // A double-click on a finding goes to its field.
        connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
            chosen_ = static_cast<std::size_t>(row);
            accept();
        });
    } else {
        QPushButton* yes = buttons->addButton(acceptCaption, QDialogButtonBox::AcceptRole);
        yes->setObjectName("FindingsAccept");
        yes->setDefault(true);
        QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
        cancel->setObjectName("FindingsCancel");
        connect(yes, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }

    auto* layout = new QVBoxLayout(this);
    auto* introLabel = new QLabel(intro, this);
    introLabel->setObjectName("FindingsIntro");
    introLabel->setWordWrap(true);
    introLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(introLabel);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);
    // The columns follow the table's own width, known once the layout has placed it.
    table_->viewport()->installEventFilter(this);
    resize(640, 320);
}

bool FindingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport() && event->type() == QEvent::Resize) FitColumns();
    return QDialog::eventFilter(watched, event);
}

void FindingsDialog::FitColumns() {
    // The field names take what they need up to a quarter of the table's width (a long PAD
    // path is cut off at its end, and shown whole as the cell's tip), the finding a third, the
    // value the rest, so that a wider dialog shows more of each on a line.
    const int width = table_->viewport()->width();
    table_->resizeColumnToContents(kField);
    if (table_->columnWidth(kField) > width / 4) table_->setColumnWidth(kField, width / 4);
    table_->setColumnWidth(kFinding, std::max(120, width / 3));
    // Each row as high as its wrapped value at the new widths, never clipped.
    table_->resizeRowsToContents();
}

}  // namespace pregonix::ui
