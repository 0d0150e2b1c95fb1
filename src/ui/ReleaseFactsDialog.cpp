/*
 * Builds a form and an installer table from a set of release facts and reads them back into a new
 * set on request. The widgets hold the edits: the facts passed in are only copied into them, and
 * Facts() collects the current texts. Form fields are matched to facts by their position in
 * channel::FactKeys(), table cells by the Column order, so the constructor, AddInstallerRow and
 * Facts() have to agree on both. Files and storage are left to the two callbacks in actions_, and
 * the dialog closes as accepted only when the save callback returns true.
 */
#include "ui/ReleaseFactsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pregonix::ui {

namespace {

// A label must end in a colon or another single character that can go, because the constructor
// cuts the last one off to make the accessible name.
struct FactLabel {
    std::string_view key;
    const char* label;
    const char* example;  // the placeholder: what a value looks like
};
// Every access key of the dialog is its own: these, Add Installer's d, Installers' r, Remove's
// m, Save's S and Cancel's C.
constexpr FactLabel kFactLabels[] = {
    {"app-id", "&Application ID:", "io.github.example.Widget"},
    {"package-id", "&Package ID:", "Example.Widget"},
    {"license", "&Licence (SPDX):", "MIT"},
    {"license-url", "Licence &URL:", "https://example.com/license"},
    {"copyright", "C&opyright:", "Copyright 2026 Example Ltd"},
    {"support-url", "Suppor&t URL:", "https://example.com/support"},
    {"privacy-url", "Pri&vacy URL:", "https://example.com/privacy"},
    {"icon-url", "&Icon URL:", "https://example.com/widget.png"},
    {"release-notes", "Release &notes:", ""},
    {"release-notes-url", "R&elease notes URL:", "https://example.com/news"},
    {"locale", "Lan&guage:", "en-US"},
};

// A key without an entry gets the first one, "Application ID", so a key added to
// channel::FactKeys() needs its own line in the table.
const FactLabel& LabelOf(std::string_view key) {
    for (const FactLabel& label : kFactLabels) {
        if (label.key == key) return label;
    }
    return kFactLabels[0];
}

// The order is repeated by hand in the header labels, the tooltips, the cells of AddInstallerRow
// and the list in Facts(). A new column goes into all of them at the same place, before kColumns,
// which is the count.
enum Column { kUrl, kArch, kType, kSha256, kSilent, kScope, kColumns };

// The facts are UTF-8, so they do not go through ToQString, which would read each byte as a
// Windows-1252 character.
QString Q(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

ReleaseFactsDialog::ReleaseFactsDialog(const QString& title, const channel::ReleaseFacts& facts,
                                       app::ReleaseFactsActions actions, QWidget* parent)
    : QDialog(parent), actions_(std::move(actions)) {
    setObjectName("ReleaseFactsDialog");
    setWindowTitle(title);
    setSizeGripEnabled(true);

    auto* form = new QFormLayout;
    // Each pass adds exactly one entry to lines_, so that lines_[i] belongs to the i-th key.
    // Facts() depends on this.
    for (const channel::FactKey& key : channel::FactKeys()) {
        const FactLabel& label = LabelOf(key.key);
        const QString name = QString("fact_") + Q(std::string(key.key));
        QWidget* edit = nullptr;
        // The release notes are recognised by the member the key points to, not by the key's text,
        // and are the one fact with an editor of several lines.
        if (key.member == &channel::ReleaseFacts::releaseNotes) {
            notes_ = new QPlainTextEdit(Q(facts.*key.member), this);
            // Tab moves on to the next field, as in the rest of the form, instead of putting a tab
            // into the notes.
            notes_->setTabChangesFocus(true);
            notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 4 + 12);
            // The null entry keeps the later positions in step and tells Facts() to read notes_
            // instead.
            lines_.push_back(nullptr);
            edit = notes_;
        } else {
            auto* line = new QLineEdit(Q(facts.*key.member), this);
            line->setPlaceholderText(label.example);
            lines_.push_back(line);
            edit = line;
        }
        edit->setObjectName(name);
        auto* caption = new QLabel(label.label, this);
        // The buddy is what makes the label's access key put the focus into the field.
        caption->setBuddy(edit);
        edit->setAccessibleName(caption->text().remove('&').chopped(1));
        form->addRow(caption, edit);
    }

    installers_ = new QTableWidget(0, kColumns, this);
    installers_->setObjectName("releaseInstallers");
    installers_->setAccessibleName("Installers");
    installers_->setHorizontalHeaderLabels(
        {"URL", "Architecture", "Type", "SHA-256", "Silent switches", "Scope"});
    installers_->setSelectionBehavior(QAbstractItemView::SelectRows);
    installers_->setSelectionMode(QAbstractItemView::SingleSelection);
    installers_->verticalHeader()->hide();
    installers_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The URL column takes the width left over by the others, which fit their contents.
    installers_->horizontalHeader()->setSectionResizeMode(kUrl, QHeaderView::Stretch);
    // One text for each column, in the order of Column; the empty ones get no tooltip.
    const QString words[] = {"",
                             "x64, x86, arm64 or neutral",
                             "exe, msi, msix, inno, nullsoft, wix, burn, zip or portable",
                             "",
                             "",
                             "user or machine"};
    for (int column = 0; column < kColumns; ++column) {
        if (!words[column].isEmpty()) {
            installers_->horizontalHeaderItem(column)->setToolTip(words[column]);
        }
    }
    for (const channel::Installer& installer : facts.installers) AddInstallerRow(installer);

    auto* add = new QPushButton("A&dd Installer...", this);
    add->setObjectName("addInstaller");
    auto* remove = new QPushButton("Re&move", this);
    remove->setObjectName("removeInstaller");
    connect(add, &QPushButton::clicked, this, &ReleaseFactsDialog::AddInstaller);
    connect(remove, &QPushButton::clicked, this, &ReleaseFactsDialog::RemoveInstaller);
    auto* installerButtons = new QHBoxLayout;
    installerButtons->addWidget(add);
    installerButtons->addWidget(remove);
    installerButtons->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Save)->setObjectName("saveReleaseFacts");
    // The button leads to Save() and not straight to accept(), so that refused facts leave the
    // dialog open with the edits in it.
    connect(buttons, &QDialogButtonBox::accepted, this, &ReleaseFactsDialog::Save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* installersCaption = new QLabel("Installe&rs (the cells are edited in place):", this);
    installersCaption->setBuddy(installers_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(installersCaption);
    layout->addWidget(installers_, 1);
    layout->addLayout(installerButtons);
    layout->addWidget(buttons);
    resize(980, 640);
}

// Appends the row at the end, where AddInstaller then looks for it. The table takes ownership of
// the items.
void ReleaseFactsDialog::AddInstallerRow(const channel::Installer& installer) {
    const int row = installers_->rowCount();
    installers_->insertRow(row);
    const std::string* const cells[] = {&installer.url,    &installer.arch,   &installer.type,
                                        &installer.sha256, &installer.silent, &installer.scope};
    for (int column = 0; column < kColumns; ++column) {
        installers_->setItem(row, column, new QTableWidgetItem(Q(*cells[column])));
    }
}

void ReleaseFactsDialog::AddInstaller() {
    // The callback may be unset, and it may return no installer; in both cases the table stays as
    // it is.
    if (!actions_.installerFromFile) return;
    const auto installer = actions_.installerFromFile();
    if (!installer) return;
    AddInstallerRow(*installer);
    // The address is the user's to give: the row waits with its URL cell open.
    const int row = installers_->rowCount() - 1;
    installers_->setCurrentCell(row, kUrl);
    installers_->editItem(installers_->item(row, kUrl));
}

// With no current cell currentRow() is -1, and nothing is removed.
void ReleaseFactsDialog::RemoveInstaller() {
    const int row = installers_->currentRow();
    if (row >= 0) installers_->removeRow(row);
}

// Reads the widgets without changing them. A cell whose editor is still open counts with its old
// text, which is why Save() closes the editor first.
channel::ReleaseFacts ReleaseFactsDialog::Facts() const {
    channel::ReleaseFacts facts;
    const std::vector<channel::FactKey>& keys = channel::FactKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // One-line facts lose blanks at both ends; the notes are kept exactly as typed, line
        // breaks and indents included.
        facts.*keys[i].member =
            lines_[i] != nullptr ? Utf8(lines_[i]->text().trimmed()) : Utf8(notes_->toPlainText());
    }
    for (int row = 0; row < installers_->rowCount(); ++row) {
        const auto cell = [&](int column) {
            // A table cell can be without an item, and then counts as empty text.
            const QTableWidgetItem* item = installers_->item(row, column);
            return item == nullptr ? std::string() : Utf8(item->text().trimmed());
        };
        // The values are matched to the fields of channel::Installer by position alone, so this
        // order must follow its declaration. A row of empty cells still yields an installer.
        facts.installers.push_back(
            {cell(kUrl), cell(kArch), cell(kType), cell(kSha256), cell(kSilent), cell(kScope)});
    }
    return facts;
}

void ReleaseFactsDialog::Save() {
    // A cell still being edited holds the user's last word: it counts.
    installers_->setCurrentCell(-1, -1);
    // Facts() has to run after the current cell is cleared, since that step is what writes the
    // open editor's text into its item. If the callback is unset or returns false, the dialog
    // stays open.
    if (actions_.save && actions_.save(Facts())) accept();
}

}  // namespace pregonix::ui
