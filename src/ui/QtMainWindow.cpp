#include "ui/QtMainWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QToolTip>

#include "ui/Contrast.h"
#include "ui/DesktopIdentity.h"
#include "ui/Fields.h"
#include "ui/FindingsDialog.h"
#include "ui/FormFonts.h"
#include "ui/HelpWindow.h"
#include "ui/LineListModel.h"
#include "ui/TextBridge.h"

namespace pregonix::ui {

namespace {

using app::Container;
using app::Field;
using app::FieldRow;
using app::Menu;
using app::Pane;

constexpr const char* kCaption = "Pregonix v2.1";
// A single-line field without a limit of its own still has Qt's.
constexpr int kNoLimit = 32767;

}  // namespace

QWidget* QtMainWindow::FieldWidgets::widget() const {
    return line != nullptr ? static_cast<QWidget*>(line) : static_cast<QWidget*>(multi);
}

QtMainWindow::QtMainWindow(store::Folder folder) : controller_(*this, std::move(folder)) {
    setObjectName("MainWindow");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(kCaption);
    setWindowIcon(WindowIcon());
    setFont(FitFormFont(font()));

    BuildMenus();
    BuildClientArea();
    // F1 opens the guide from anywhere in Pregonix, the help window included.
    QAction* contents = MenuAction(Menu::mu_helpContents);
    contents->setShortcut(QKeySequence::HelpContents);
    contents->setShortcutContext(Qt::ApplicationShortcut);
    // Ctrl+Q closes as the close button does, through the question about unsaved work; F5
    // reads the folder's program files again, for files another program has added meanwhile.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setObjectName("QuitShortcut");
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    refresh->setObjectName("RefreshShortcut");
    connect(refresh, &QShortcut::activated, this, [this] { controller_.RefreshProgramFiles(); });

    // Created at the designed outer size; the client area is made tall enough to show the
    // lowest field whole, which the designed height alone would cut off.
    int lowestBottom = 0;
    for (const FieldRow& fieldRow : app::FieldRows()) {
        if (fieldRow.in != Container::ClientArea) continue;
        lowestBottom = std::max(lowestBottom, Pixels(fieldRow.rect.top + fieldRow.rect.height) + 2);
    }
    const int menuHeight = menuBar()->sizeHint().height();
    const int clientHeight = std::max(Pixels(kOuterHeight) - menuHeight, lowestBottom);
    resize(Pixels(kOuterWidth), menuHeight + clientHeight);

    controller_.Handle([this] { controller_.StartUp(); });
}

QtMainWindow::~QtMainWindow() = default;

void QtMainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MenuBar");
    QMenu* menu = nullptr;  // the menu that items and separators go into
    for (const app::MenuEntry& entry : app::MenuEntries()) {
        const QString caption = ToQString(entry.caption);
        // Qt reads '&' as the mark of the access key: the row's key gets it, and an '&' of
        // the caption's own is doubled so that it shows as itself.
        const std::size_t keyAt = app::AccessKeyIndex(entry.caption, entry.accessKey);
        QString marked;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (static_cast<std::size_t>(i) == keyAt) marked += u'&';
            if (caption[i] == u'&') marked += u'&';
            marked += caption[i];
        }
        QAction* action = nullptr;
        switch (entry.kind) {
            case app::MenuKind::Title:
                // A title with a command of its own is itself the command, without a menu.
                if (entry.run != nullptr) {
                    menu = nullptr;
                    action = bar->addAction(marked);
                } else {
                    menu = bar->addMenu(marked);
                    menu->setObjectName(ToQString(entry.name));
                    menu->setAccessibleName(caption);
                    action = menu->menuAction();
                }
                break;
            case app::MenuKind::Item:
                action = menu->addAction(marked);
                break;
            case app::MenuKind::Separator:
                action = menu->addSeparator();
                break;
        }
        action->setObjectName(ToQString(entry.name));
        if (!entry.shortcut.empty()) {
            action->setShortcut(
                QKeySequence(ToQString(entry.shortcut), QKeySequence::PortableText));
        }
        if (entry.run != nullptr) {
            connect(action, &QAction::triggered, this,
                    [this, m = entry.menu] { controller_.RunMenuCommand(m); });
        }
        menus_[static_cast<std::size_t>(entry.menu)] = action;
    }
    // All eight titles must stay on the bar at the width limit, with room for a window frame:
    // a font too wide for that is narrowed, then made smaller.
    const int room = Pixels(kWidestOuterWidth) - kFrameAllowance;
    if (bar->sizeHint().width() <= room) return;
    const QFont font = bar->font();
    const int stretch = font.stretch() > 0 ? font.stretch() : 100;
    for (const double points : {font.pointSizeF(), 7.5, 7.0}) {
        for (const int narrower : {stretch, 93, 87}) {
            if (points > font.pointSizeF() || narrower > stretch) continue;
            QFont candidate = font;
            candidate.setPointSizeF(points);
            candidate.setStretch(narrower);
            bar->setFont(candidate);
            if (bar->sizeHint().width() <= room) return;
        }
    }
}

void QtMainWindow::MakeLabelledField(const FieldRow& fieldRow, QWidget* parent) {
    // The label fills the room from its left to a pixel short of its field, on the field's top.
    auto* label = new QLabel(ToQString(fieldRow.label), parent);
    label->setObjectName(ToQString(fieldRow.name) + "Label");
    const int labelRight = fieldRow.rect.left - kTwipsPerPixel;
    label->setGeometry(Pixels(app::Rect{fieldRow.labelLeft, fieldRow.rect.top,
                                        labelRight - fieldRow.labelLeft, kLabelHeight}));
    label->setBuddy(MakeField(fieldRow, parent));
}

QWidget* QtMainWindow::MakeField(const FieldRow& fieldRow, QWidget* parent) {
    const Field field = fieldRow.field;
    const QString name = ToQString(fieldRow.name);
    const QString label = ToQString(fieldRow.label);
    const int limit = app::FieldLimit(field);
    const std::string initial(fieldRow.initial);
    FieldWidgets& slot = fields_[static_cast<std::size_t>(field)];
    QWidget* widget = nullptr;
    if (fieldRow.multiLine) {
        auto* edit = new MultiLineField(
            limit, Takes::Lines,
            [this, field](const QString& why) { ShowRefusal(FieldWidget(field), why); }, parent);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setTabChangesFocus(true);
        edit->SetCp1252Text(initial);
        edit->viewport()->installEventFilter(this);
        slot.multi = edit;
        widget = edit;
    } else {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(limit > 0 ? limit : kNoLimit);
        edit->setValidator(new Cp1252Validator(
            [this, field](const QString& why) { ShowRefusal(FieldWidget(field), why); }, edit));
        edit->setText(ToQString(initial));
        edit->setCursorPosition(0);
        edit->installEventFilter(this);
        slot.line = edit;
        widget = edit;
    }
    widget->setObjectName(name);
    widget->setAccessibleName(label);
    widget->setGeometry(Pixels(fieldRow.rect));
    // Fields stacked closer than their height overlap by a few pixels; each lies over the one
    // below it, so what is hidden is the lower field's top border, never a line of text.
    widget->lower();
    return widget;
}

void QtMainWindow::BuildClientArea() {
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    setCentralWidget(client);

    const auto containerOf = [&](Container in) -> QWidget* {
        switch (in) {
            case Container::CompanyBox:
                return companyBox_;
            case Container::SiteBox:
                return siteBox_;
            case Container::ClientArea:
            case Container::TextPane:
                break;
        }
        return client;
    };

    // Program fields first, then the panes that lie over them, then the boxes on top of all.
    for (const FieldRow& fieldRow : app::FieldRows()) {
        if (fieldRow.in == Container::ClientArea) MakeLabelledField(fieldRow, client);
    }

    appStat_ = new QLabel("(SELECT)", client);
    appStat_->setObjectName("AppStat");
    appStat_->setAccessibleName("(SELECT)");
    appStat_->setAccessibleDescription("Program status");
    appStat_->setAlignment(Qt::AlignCenter);
    QFont statFont = appStat_->font();
    statFont.setPointSizeF(8.25);
    statFont.setBold(true);
    appStat_->setFont(statFont);
    ShowStatusInRed();
    appStat_->setGeometry(Pixels(kAppStat));

    auto* line = new QFrame(client);
    line->setObjectName("Line1");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, 0, Pixels(kLineLength), 2);

    file1_ = new QListView(client);
    file1_->setObjectName("File1");
    file1_->setAccessibleName("Program files");
    files_ = new LineListModel(file1_);
    file1_->setModel(files_);
    file1_->setUniformItemSizes(true);
    file1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    file1_->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette yellow = file1_->palette();
    yellow.setColor(QPalette::Base, Qt::yellow);
    yellow.setColor(QPalette::Text, Qt::black);
    file1_->setPalette(yellow);
    file1_->setGeometry(Pixels(kFile1));
    file1_->hide();
    // Click fires for every click on an item, the selected one too (so that a double-click
    // always loads before it hides), and for a selection moved by the keyboard.
    connect(file1_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!refillingFiles_ && !pressingFile_ && file1_->selectionModel()->hasSelection()) {
            controller_.Handle([this] { controller_.LoadSelectedProgram(); });
        }
    });
    connect(file1_, &QListView::pressed, this, [this] {
        pressingFile_ = false;
        if (file1_->selectionModel()->hasSelection()) {
            controller_.Handle([this] { controller_.LoadSelectedProgram(); });
        }
    });
    connect(file1_, &QListView::doubleClicked, this,
            [this] { controller_.Handle([this] { controller_.HideProgramFiles(); }); });
    file1_->installEventFilter(this);
    file1_->viewport()->installEventFilter(this);

    // The pane holds the notes, free text that may keep a tab.
    auto* text1 = new MultiLineField(
        0, Takes::FreeText,
        [this](const QString& why) { ShowRefusal(FieldWidget(Field::Text1), why); }, client);
    text1->setAccessibleName("Text pane");
    text1->setFont(FixedPitchFont(9.75));
    text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1->setTabChangesFocus(true);
    const FieldRow& pane = app::FieldRowOf(Field::Text1);
    text1->setObjectName(ToQString(pane.name));
    text1->SetCp1252Text(std::string(pane.initial));
    text1->setGeometry(Pixels(pane.rect));
    text1->hide();
    fields_[static_cast<std::size_t>(Field::Text1)].multi = text1;

    list1_ = new QListView(client);
    list1_->setObjectName("List1");
    list1_->setAccessibleName("Site list");
    lines_ = new LineListModel(list1_);
    list1_->setModel(lines_);
    list1_->setUniformItemSizes(true);
    list1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    list1_->setFont(FontWhereInstalled(list1_->font(), "MS Sans Serif", 9.75));
    list1_->setGeometry(Pixels(kList1));
    list1_->hide();
    connect(list1_, &QListView::doubleClicked, this,
            [this] { controller_.Handle([this] { controller_.PickSite(); }); });
    list1_->installEventFilter(this);

    companyBox_ = new QGroupBox(" Company Information ", client);
    siteBox_ = new QGroupBox(" Site Information ", client);
    for (QGroupBox* box : {companyBox_, siteBox_}) {
        box->setAccessibleName(box->title().trimmed());
        // A box covers the fields under it, so that only its own fields can be read and typed in.
        box->setAutoFillBackground(true);
    }
    companyBox_->setObjectName("CompanyBox");
    companyBox_->setGeometry(Pixels(kCompanyBox));
    siteBox_->setObjectName("SiteBox");
    siteBox_->setGeometry(Pixels(kSiteBox));
    for (const FieldRow& fieldRow : app::FieldRows()) {
        if (fieldRow.in == Container::CompanyBox || fieldRow.in == Container::SiteBox) {
            MakeLabelledField(fieldRow, containerOf(fieldRow.in));
        }
    }
    for (const ButtonLayout& layout : ButtonLayouts()) {
        auto* button = new QPushButton(layout.caption, containerOf(layout.in));
        button->setObjectName(layout.name);
        button->setAccessibleName(layout.caption);
        button->setGeometry(Pixels(layout.rect));
        connect(button, &QPushButton::clicked, this, [this, click = layout.click] {
            controller_.Handle([this, click] { (controller_.*click)(); });
        });
    }
    // Escape in a box does what its Close button does, as in a dialog.
    auto* closeCompany = new QShortcut(QKeySequence(Qt::Key_Escape), companyBox_);
    closeCompany->setContext(Qt::WidgetWithChildrenShortcut);
    connect(closeCompany, &QShortcut::activated, this,
            [this] { controller_.Handle([this] { controller_.CloseCompanyInfo(); }); });
    auto* closeSite = new QShortcut(QKeySequence(Qt::Key_Escape), siteBox_);
    closeSite->setContext(Qt::WidgetWithChildrenShortcut);
    connect(closeSite, &QShortcut::activated, this,
            [this] { controller_.Handle([this] { controller_.CloseSiteBox(); }); });
    companyBox_->hide();
    siteBox_->hide();
}

void QtMainWindow::ShowStatusInRed() {
    // Red says "look here"; on a dark or mid-tone theme it is lightened until it reads. 3:1 is
    // the least contrast for a short bold label, which the designed red on the classic light
    // grey has.
    constexpr double kLeastContrast = 3.0;
    QPalette colours = appStat_->palette();
    const QColor background = palette().color(QPalette::Window);
    colours.setColor(QPalette::WindowText, ReadableOn(Qt::red, background, kLeastContrast));
    appStat_->setPalette(colours);
}

void QtMainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    const bool newPalette =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    if (newPalette && appStat_ != nullptr) ShowStatusInRed();
}

QWidget* QtMainWindow::FieldWidget(Field field) const {
    return Widgets(field).widget();
}

QAction* QtMainWindow::MenuAction(Menu menu) const {
    return menus_[static_cast<std::size_t>(menu)];
}

QWidget* QtMainWindow::PaneWidget(Pane pane) const {
    switch (pane) {
        case Pane::File1:
            return file1_;
        case Pane::List1:
            return list1_;
        case Pane::Text1:
            return FieldWidget(Field::Text1);
        case Pane::CompanyBox:
            return companyBox_;
        case Pane::SiteBox:
            return siteBox_;
    }
    return nullptr;
}

void QtMainWindow::ShowRefusal(QWidget* field, const QString& why) {
    // Shown beside the field, so that nothing typed or pasted vanishes without a word.
    const QString text = "Not entered: " + why;
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), text, field, {}, 8000);
}

// --- main window

void QtMainWindow::SetCaption(const std::string& caption) {
    setWindowTitle(ToQString(caption));
}

int QtMainWindow::OuterWidth() const {
    return Twips(frameGeometry().width());
}

void QtMainWindow::SetOuterWidth(int twips) {
    const int frame = frameGeometry().width() - width();
    resize(std::max(1, Pixels(twips) - frame), height());
}

app::Rect QtMainWindow::ClientArea() const {
    if (layout() != nullptr) layout()->activate();
    const QWidget* client = centralWidget();
    return {0, 0, Twips(client->width()), Twips(client->height())};
}

void QtMainWindow::Minimize() {
    showMinimized();
}

void QtMainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    controller_.Handle([this] { controller_.KeepWidthLimit(); });
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    // A close whose question or saves fail keeps the window open, with everything it holds.
    bool close = false;
    controller_.Handle([&] { close = controller_.CloseRequested(); });
    if (close) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (file1_ != nullptr && watched == file1_->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick) {
            // Only the primary button selects and loads: a right-click must not load a program
            // over what was typed.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
            if (type == QEvent::MouseButtonPress) pressingFile_ = true;
            if (type == QEvent::MouseButtonRelease) pressingFile_ = false;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (const FieldRow& fieldRow : app::FieldRows()) {
            const FieldWidgets& w = Widgets(fieldRow.field);
            if (watched == w.line || (w.multi != nullptr && watched == w.multi->viewport())) {
                controller_.Handle([&] { controller_.CopyField(fieldRow.field); });
                break;
            }
        }
    } else if (event->type() == QEvent::KeyPress && (watched == file1_ || watched == list1_)) {
        // Enter in a list does what a double-click does, for keyboard users.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            controller_.Handle([&] {
                if (watched == file1_) controller_.HideProgramFiles();
                if (watched == list1_) controller_.PickSite();
            });
            return true;
        }
        // Escape puts the file list away again, as a double-click does, without loading.
        if (key == Qt::Key_Escape && watched == file1_) {
            controller_.HideProgramFiles();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- fields, labels, panes

std::string QtMainWindow::FieldText(Field field) const {
    const FieldWidgets& w = Widgets(field);
    return w.line != nullptr ? ToCp1252(w.line->text()) : w.multi->Cp1252Text();
}

void QtMainWindow::SetFieldText(Field field, const std::string& text) {
    const FieldWidgets& w = Widgets(field);
    if (w.multi != nullptr) return w.multi->SetCp1252Text(text);
    // The limit binds typing only: a longer text set here is shown whole.
    const int limit = app::FieldLimit(field) > 0 ? app::FieldLimit(field) : kNoLimit;
    const int wanted = std::max(limit, static_cast<int>(text.size()));
    if (w.line->maxLength() != wanted) w.line->setMaxLength(wanted);
    w.line->setText(ToQString(text));
    w.line->setCursorPosition(0);
}

void QtMainWindow::FocusField(Field field) {
    QWidget* widget = FieldWidget(field);
    // A field of a hidden box cannot take the focus until its box shows.
    if (app::FieldRowOf(field).in == app::Container::CompanyBox) companyBox_->show();
    widget->setFocus(Qt::OtherFocusReason);
}

void QtMainWindow::SetLabelCaption(app::Label, const std::string& caption) {
    const QString text = ToQString(caption);
    appStat_->setText(text);
    appStat_->setAccessibleName(text);
}

void QtMainWindow::SetBoxCaption(Pane box, const std::string& caption) {
    QGroupBox* group = box == Pane::CompanyBox ? companyBox_
                       : box == Pane::SiteBox  ? siteBox_
                                               : nullptr;
    if (group == nullptr) return;
    group->setTitle(ToQString(caption));
    group->setAccessibleName(group->title().trimmed());
}

void QtMainWindow::SetPaneVisible(Pane pane, bool visible) {
    QWidget* widget = PaneWidget(pane);
    widget->setVisible(visible);
    // The file list is there to be chosen from: the arrows and Return work at once.
    if (pane == Pane::File1 && visible) widget->setFocus(Qt::OtherFocusReason);
}

bool QtMainWindow::PaneVisible(Pane pane) const {
    return !PaneWidget(pane)->isHidden();
}

void QtMainWindow::SetPaneRect(Pane pane, const app::Rect& rect) {
    PaneWidget(pane)->setGeometry(Pixels(rect));
}

void QtMainWindow::MovePane(Pane pane, int left, int top) {
    PaneWidget(pane)->move(Pixels(left), Pixels(top));
}

void QtMainWindow::SetMenuEnabled(Menu menu, bool enabled) {
    MenuAction(menu)->setEnabled(enabled);
}

// --- the site list

void QtMainWindow::ShowListLines(const std::vector<std::string>& lines) {
    lines_->SetLines(lines);
}

std::string QtMainWindow::SelectedListText() const {
    const QModelIndexList rows = list1_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return {};
    return lines_->lines().at(static_cast<std::size_t>(rows.front().row()));
}

// --- the file list

std::string QtMainWindow::SelectedFileName() const {
    const QModelIndexList rows = file1_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return {};
    return files_->lines().at(static_cast<std::size_t>(rows.front().row()));
}

void QtMainWindow::ShowProgramFiles(const std::vector<std::string>& names) {
    const std::string selected = SelectedFileName();
    refillingFiles_ = true;
    files_->SetLines(names);
    if (!selected.empty()) {
        const auto& all = files_->lines();
        const auto it = std::find(all.begin(), all.end(), selected);
        if (it != all.end()) {
            const QModelIndex index = files_->index(static_cast<int>(it - all.begin()));
            file1_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        }
    }
    refillingFiles_ = false;
}

}  // namespace pregonix::ui
