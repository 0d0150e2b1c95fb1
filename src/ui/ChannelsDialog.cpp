/*
 * Shows each release channel beside the findings of its check and collects the channels to export.
 * List items stand one for one with rows_ and in the same order, so a list row number serves
 * unchanged as index into rows_ and as entry of chosen_. Selecting an item sends its row to
 * ShowFindingsOf, and changing a tick runs UpdateExport. Export gathers the ticked rows before it
 * accepts; Close rejects and leaves chosen_ empty.
 */
#include "ui/ChannelsDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/TextBridge.h"

namespace pregonix::ui {

namespace {

// kColumns is the count, so it stays last; the header labels below follow the same order.
enum Column { kRule, kFile, kFinding, kColumns };

}  // namespace

ChannelsDialog::ChannelsDialog(const QString& title, const std::vector<app::ChannelRow>& rows,
                               QWidget* parent)
    : QDialog(parent), rows_(rows) {
    setObjectName("ChannelsDialog");
    setWindowTitle(title);
    setSizeGripEnabled(true);

    auto* intro = new QLabel(
        "What each channel's check finds in the saved version. Tick the channels to export: "
        "Export writes each into its own folder below the folder you pick. A channel with an "
        "error cannot be exported until it is mended.",
        this);
    intro->setObjectName("ChannelsIntro");
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::PlainText);

    channels_ = new QListWidget(this);
    channels_->setObjectName("Channels");
    for (const app::ChannelRow& row : rows_) {
        auto* item = new QListWidgetItem(ToQString(row.name) + " \u2014 " + ToQString(row.result),
                                         channels_);
        if (row.exportable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        } else {
            // Without ItemIsEnabled the user cannot set the tick, so the row stays out of chosen_.
            item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEnabled);
            item->setCheckState(Qt::Unchecked);
            item->setToolTip("Its check finds an error: mend it before it is exported.");
        }
    }

    findings_ = new QTableWidget(0, kColumns, this);
    findings_->setObjectName("ChannelFindings");
    findings_->setHorizontalHeaderLabels({"Rule", "File", "Finding"});
    findings_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    findings_->setSelectionBehavior(QAbstractItemView::SelectRows);
    findings_->setWordWrap(true);
    findings_->setTextElideMode(Qt::ElideNone);
    findings_->verticalHeader()->hide();
    // Though hidden, the vertical header still governs the row heights.
    findings_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    findings_->horizontalHeader()->setSectionResizeMode(kRule, QHeaderView::Interactive);
    findings_->horizontalHeader()->setSectionResizeMode(kFile, QHeaderView::Interactive);
    findings_->horizontalHeader()->setSectionResizeMode(kFinding, QHeaderView::Stretch);

    auto* buttons = new QDialogButtonBox(this);
    export_ = buttons->addButton("Export...", QDialogButtonBox::AcceptRole);
    export_->setObjectName("ChannelsExport");
    export_->setDefault(true);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName("ChannelsClose");
    // chosen_ must be filled before accept() ends the dialog. With rows 0 and 2 of three ticked,
    // it becomes {0, 2}.
    connect(export_, &QPushButton::clicked, this, [this] {
        chosen_.clear();
        for (int r = 0; r < channels_->count(); ++r) {
            if (channels_->item(r)->checkState() == Qt::Checked) {
                chosen_.push_back(static_cast<std::size_t>(r));
            }
        }
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(channels_, &QListWidget::currentRowChanged, this, &ChannelsDialog::ShowFindingsOf);
    // Connected only after the list is filled: setting flags and ticks emits itemChanged too, and
    // UpdateExport would then run while export_ is still null.
    connect(channels_, &QListWidget::itemChanged, this, &ChannelsDialog::UpdateExport);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(channels_);
    split->addWidget(findings_);
    // Each channel's line whole, without a scroll bar; the findings take the rest.
    channels_->setMinimumWidth(channels_->sizeHintForColumn(0) + 2 * channels_->frameWidth() +
                               channels_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // A minimum of 180 pixels asks for 180 and 720; the splitter scales these to the width it
    // really gets.
    split->setSizes({channels_->minimumWidth(), 4 * channels_->minimumWidth()});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);

    // Must follow the connections, since it is currentRowChanged that fills the findings table.
    if (!rows_.empty()) channels_->setCurrentRow(0);
    // No tick has changed since connecting, so the button's first state is set by hand; with no
    // rows it is disabled.
    UpdateExport();
    resize(960, 400);
}

void ChannelsDialog::ShowFindingsOf(int row) {
    // Dropping the old rows first leaves an empty table when no channel is current, which the
    // signal reports as -1.
    findings_->setRowCount(0);
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
    const std::vector<app::FindingRow>& found = rows_[static_cast<std::size_t>(row)].findings;
    findings_->setRowCount(static_cast<int>(found.size()));
    for (std::size_t f = 0; f < found.size(); ++f) {
        const auto cell = [&](int column, const std::string& text) {
            auto* item = new QTableWidgetItem(NormalizeLineBreaks(ToQString(text)));
            item->setToolTip(item->text());
            // The table takes ownership of the item, and deletes it when the row count drops to 0.
            findings_->setItem(static_cast<int>(f), column, item);
        };
        cell(kRule, found[f].field);
        cell(kFile, found[f].value);
        cell(kFinding, found[f].problem);
    }
    // The rule and the file as wide as they need up to a few words each (shown whole as the
    // cell's tip); the finding takes the rest and wraps.
    const int most = findings_->fontMetrics().averageCharWidth() * 32;
    // With an average character of 7 pixels the cap is 224: a column needing 300 is cut to 224,
    // one needing 90 keeps 90.
    for (const int column : {kRule, kFile}) {
        findings_->resizeColumnToContents(column);
        if (findings_->columnWidth(column) > most) findings_->setColumnWidth(column, most);
    }
    // Comes last because the wrapped heights depend on the widths just set.
    findings_->resizeRowsToContents();
}

void ChannelsDialog::UpdateExport() {
    // One tick is enough; with none the button is disabled, so Export cannot leave with an empty
    // choice.
    bool any = false;
    for (int r = 0; r < channels_->count(); ++r) {
        any = any || channels_->item(r)->checkState() == Qt::Checked;
    }
    export_->setEnabled(any);
}

}  // namespace pregonix::ui
