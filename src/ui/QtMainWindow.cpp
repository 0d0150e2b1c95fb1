#include "ui/QtMainWindow.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolTip>

#include "app/BuildSettings.h"
#include "store/FileError.h"
#include "store/ProgramFiles.h"
#include "ui/Fields.h"
#include "ui/LineListModel.h"
#include "ui/TextBridge.h"

namespace pregonix::ui {

namespace {

using app::Field;
using app::Menu;
using app::Pane;

constexpr const char* kCaption = "Pregonix v2.1";
constexpr const char* kAppTitle = "Pregonix";
// A single-line field without a limit of its own still has Qt's.
constexpr int kNoLimit = 32767;

// The form's text size, as the original toolkit's 8-point system font.
constexpr double kFormPointSize = 8.0;

struct MenuItem {
    const char* name;  // the separator's name for a separator line
    std::string caption;
    std::optional<Menu> menu;  // empty for a separator line
};

struct MenuTitle {
    Menu title;
    std::string caption;
    std::vector<MenuItem> items;  // empty: the title is itself the command
};

std::vector<MenuTitle> MenuBarLayout() {
    using std::string;
    const string newReleases = string("Compose ") + app::settings::NewReleasesSiteName + " Format";
    const string uploadArchive = string("Compose ") + app::settings::UploadArchiveName + " format";
    return {
        {Menu::mu_programs,
         "Programs",
         {{"mu_retrievePI", "Retrieve Program Information", Menu::mu_retrievePI},
          {"mu_savePI", "Save Program Information", Menu::mu_savePI},
          {"space1", "", std::nullopt},
          {"mu_Retire", "Retire this Program", Menu::mu_Retire},
          {"mu_reactivate", "Reactivate this Program", Menu::mu_reactivate}}},
        {Menu::mu_selectsite,
         "Select Site",
         {{"mu_listwebs", "Website Form Submissions", Menu::mu_listwebs},
          {"mu_listemails", "Email Submissions", Menu::mu_listemails},
          {"mu_closeLists", "Close Site List", Menu::mu_closeLists}}},
        {Menu::mu_email,
         "Email Editor",
         {{"mu_mailcompose", "Compose Pregonix Format", Menu::mu_mailcompose},
          {"mu_mailtoNewestShareware", newReleases, Menu::mu_mailtoNewestShareware},
          {"mu_mailtoSimtel", uploadArchive, Menu::mu_mailtoSimtel},
          {"mu_emailclose", "Close Mail Window", Menu::mu_emailclose}}},
        {Menu::mu_history,
         "History",
         {{"mu_history_success", "Record Success", Menu::mu_history_success},
          {"mu_history_failure", "Record Failure / Pass", Menu::mu_history_failure},
          {"mu_history_show", "Display Record", Menu::mu_history_show},
          {"mu_history_closerecord", "Close Record", Menu::mu_history_closerecord}}},
        {Menu::mu_sitemaint,
         "Maintain Site Lists",
         {{"mu_maintWeb", "Web Site List", Menu::mu_maintWeb},
          {"mu_maintEmail", "Email List", Menu::mu_maintEmail},
          {"mu_maintEdit", "Edit Site", Menu::mu_maintEdit},
          {"mu_maintAdd", "Add Site", Menu::mu_maintAdd},
          {"mu_maintClose", "Close Site Editor", Menu::mu_maintClose}}},
        {Menu::mu_companyinfo, "Company Info", {}},
        {Menu::mu_notes,
         "Notes",
         {{"mu_opennotes", "Open Notes", Menu::mu_opennotes},
          {"mu_savenotes", "Close/Save notes", Menu::mu_savenotes}}},
        {Menu::mu_help,
         "Help",
         {{"mu_helpContents", "Contents", Menu::mu_helpContents},
          {"mu_helpAbout", "About", Menu::mu_helpAbout}}},
    };
}

QFont FixedPitchFont(double points) {
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    font.setFixedPitch(true);
    font.setPointSizeF(points);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(points);
    }
    return font;
}

// The form's font: the original's 8-point sans serif where it is installed, else the system's.
// Narrowed, then made smaller, until every label fits in the room its field leaves. (Families
// are listed rather than looked up: Qt resolves the list once and caches it.)
QFont FitFormFont(const QFont& base) {
    QFont font = base;
    font.setFamilies(
        {"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans", base.family()});
    const auto overflow = [](const QFont& candidate, const FieldLayout& layout) {
        const int room = Pixels(layout.rect.left - kTwipsPerPixel - layout.labelLeft);
        return QFontMetrics(candidate).horizontalAdvance(ToQString(app::FieldLabel(layout.field))) -
               room;
    };
    // The label that overflows most decides; the others are checked once a font suits it.
    const FieldLayout* widest = &FieldLayouts().front();
    int most = overflow(font, *widest);
    for (const FieldLayout& layout : FieldLayouts()) {
        const int over = overflow(font, layout);
        if (over > most) {
            most = over;
            widest = &layout;
        }
    }
    const auto fits = [&](const QFont& candidate) {
        if (overflow(candidate, *widest) > 0) return false;
        for (const FieldLayout& layout : FieldLayouts()) {
            if (overflow(candidate, layout) > 0) return false;
        }
        return true;
    };
    for (const double points : {kFormPointSize, 7.5, 7.0}) {
        for (const int stretch : {100, 93, 87}) {
            font.setPointSizeF(points);
            font.setStretch(stretch);
            if (fits(font)) return font;
        }
    }
    return font;
}

QFont FontWhereInstalled(const QFont& base, const QString& family, double points) {
    QFont font = base;
    font.setFamilies({family, base.family()});
    font.setPointSizeF(points);
    return font;
}

QMessageBox::Icon BoxIcon(app::Icon icon) {
    switch (icon) {
        case app::Icon::Information:
            return QMessageBox::Information;
        case app::Icon::Question:
            return QMessageBox::Question;
        case app::Icon::Critical:
            return QMessageBox::Critical;
        case app::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QWidget* QtMainWindow::FieldWidgets::widget() const {
    return line != nullptr ? static_cast<QWidget*>(line) : static_cast<QWidget*>(multi);
}

QtMainWindow::QtMainWindow(store::Folder folder) : app_(*this, std::move(folder)) {
    setObjectName("MainWindow");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(kCaption);
    setFont(FitFormFont(font()));

    BuildMenus();
    BuildClientArea();
    FillFileList();

    // Created at the designed outer size; the client area is made tall enough to show the
    // lowest field whole, which the designed height alone would cut off.
    int lowestBottom = 0;
    for (const FieldLayout& layout : FieldLayouts()) {
        if (layout.in != Container::ClientArea) continue;
        lowestBottom = std::max(lowestBottom, Pixels(layout.rect.top + layout.rect.height) + 2);
    }
    const int menuHeight = menuBar()->sizeHint().height();
    const int clientHeight = std::max(Pixels(kOuterHeight) - menuHeight, lowestBottom);
    resize(Pixels(kOuterWidth), menuHeight + clientHeight);

    app_.Form_Load();
}

QtMainWindow::~QtMainWindow() = default;

void QtMainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MenuBar");
    for (const MenuTitle& title : MenuBarLayout()) {
        const QString caption = QString::fromStdString(title.caption);
        const QString name = ToQString(app::MenuName(title.title));
        QAction* titleAction = nullptr;
        if (title.items.empty()) {
            titleAction = bar->addAction(caption);
            connect(titleAction, &QAction::triggered, this,
                    [this, menu = title.title] { app_.MenuClicked(menu); });
        } else {
            QMenu* menu = bar->addMenu(caption);
            menu->setObjectName(name);
            menu->setAccessibleName(caption);
            titleAction = menu->menuAction();
            for (const MenuItem& item : title.items) {
                QAction* action = item.menu ? menu->addAction(QString::fromStdString(item.caption))
                                            : menu->addSeparator();
                action->setObjectName(item.name);
                if (item.menu) {
                    menus_[static_cast<std::size_t>(*item.menu)] = action;
                    connect(action, &QAction::triggered, this,
                            [this, m = *item.menu] { app_.MenuClicked(m); });
                }
            }
        }
        titleAction->setObjectName(name);
        menus_[static_cast<std::size_t>(title.title)] = titleAction;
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

void QtMainWindow::MakeLabelledField(const FieldLayout& layout, QWidget* parent) {
    // The label fills the room from its left to a pixel short of its field, on the field's top.
    auto* label = new QLabel(ToQString(app::FieldLabel(layout.field)), parent);
    label->setObjectName(ToQString(app::FieldName(layout.field)) + "Label");
    const int labelRight = layout.rect.left - kTwipsPerPixel;
    label->setGeometry(Pixels(
        app::Rect{layout.labelLeft, layout.rect.top, labelRight - layout.labelLeft, kLabelHeight}));
    label->setBuddy(MakeField(layout, parent));
}

QWidget* QtMainWindow::MakeField(const FieldLayout& layout, QWidget* parent) {
    const Field field = layout.field;
    const QString name = ToQString(app::FieldName(field));
    const QString label = ToQString(app::FieldLabel(field));
    const int limit = app::FieldLimit(field);
    const std::string initial(app::InitialFieldText(field));
    FieldWidgets& slot = fields_[static_cast<std::size_t>(field)];
    QWidget* widget = nullptr;
    if (layout.multiLine) {
        auto* edit = new MultiLineField(
            limit, [this, field](const QString& c) { ShowRefusal(FieldWidget(field), c); }, parent);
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
            [this, field](const QString& c) { ShowRefusal(FieldWidget(field), c); }, edit));
        edit->setText(ToQString(initial));
        edit->setCursorPosition(0);
        edit->installEventFilter(this);
        slot.line = edit;
        widget = edit;
    }
    widget->setObjectName(name);
    widget->setAccessibleName(label);
    widget->setGeometry(Pixels(layout.rect));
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
                break;
        }
        return client;
    };

    // Program fields first, then the panes that lie over them, then the boxes on top of all.
    for (const FieldLayout& layout : FieldLayouts()) {
        if (layout.in == Container::ClientArea) MakeLabelledField(layout, client);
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
    QPalette statColours = appStat_->palette();
    statColours.setColor(QPalette::WindowText, Qt::red);
    appStat_->setPalette(statColours);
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
            app_.File1_Click();
        }
    });
    connect(file1_, &QListView::pressed, this, [this] {
        pressingFile_ = false;
        if (file1_->selectionModel()->hasSelection()) app_.File1_Click();
    });
    connect(file1_, &QListView::doubleClicked, this, [this] { app_.File1_DblClick(); });
    file1_->installEventFilter(this);
    file1_->viewport()->installEventFilter(this);

    auto* text1 = new MultiLineField(
        0, [this](const QString& c) { ShowRefusal(FieldWidget(Field::Text1), c); }, client);
    text1->setObjectName("Text1");
    text1->setAccessibleName("Text pane");
    text1->setFont(FixedPitchFont(9.75));
    text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1->setTabChangesFocus(true);
    text1->SetCp1252Text(std::string(app::InitialFieldText(Field::Text1)));
    text1->setGeometry(Pixels(kText1));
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
    connect(list1_, &QListView::doubleClicked, this, [this] { app_.List1_DblClick(); });
    list1_->installEventFilter(this);

    companyBox_ = new QGroupBox(" Company Information ", client);
    siteBox_ = new QGroupBox(" Site Information ", client);
    for (QGroupBox* box : {companyBox_, siteBox_}) {
        box->setAccessibleName(box->title().trimmed());
        // A box covers what lies under it, as a frame of the original form does.
        box->setAutoFillBackground(true);
    }
    companyBox_->setObjectName("CompanyBox");
    companyBox_->setGeometry(Pixels(kCompanyBox));
    siteBox_->setObjectName("SiteBox");
    siteBox_->setGeometry(Pixels(kSiteBox));
    for (const FieldLayout& layout : FieldLayouts()) {
        if (layout.in != Container::ClientArea) MakeLabelledField(layout, containerOf(layout.in));
    }
    for (const ButtonLayout& layout : ButtonLayouts()) {
        auto* button = new QPushButton(layout.caption, containerOf(layout.in));
        button->setObjectName(layout.name);
        button->setAccessibleName(layout.caption);
        button->setGeometry(Pixels(layout.rect));
        connect(button, &QPushButton::clicked, this,
                [this, click = layout.click] { (app_.*click)(); });
    }
    companyBox_->hide();
    siteBox_->hide();
}

void QtMainWindow::FillFileList() {
    try {
        RefreshFiles();
    } catch (const store::FileError& error) {
        ShowMessage({"Pregonix could not list the program files.\r\n\r\n" + error.file() + ": " +
                         error.reason(),
                     "", app::Buttons::Ok, app::Icon::Critical, app::DefaultButton::First});
    } catch (const std::filesystem::filesystem_error& error) {
        // A folder that fails half way through its listing: the window still opens.
        ShowMessage(
            {std::string("Pregonix could not list the program files.\r\n\r\n") + error.what(), "",
             app::Buttons::Ok, app::Icon::Critical, app::DefaultButton::First});
    }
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

void QtMainWindow::ShowRefusal(QWidget* field, const QString& characters) {
    // Shown beside the field, so that nothing typed or pasted vanishes without a word.
    const QString text =
        "Not entered: Pregonix stores text in Windows-1252, which has no " + characters;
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
    app_.Form_Resize();
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (file1_ != nullptr && watched == file1_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) pressingFile_ = true;
        if (event->type() == QEvent::MouseButtonRelease) pressingFile_ = false;
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < app::kFieldCount; ++i) {
            const FieldWidgets& w = fields_[static_cast<std::size_t>(i)];
            if (watched == w.line || (w.multi != nullptr && watched == w.multi->viewport())) {
                app_.FieldDoubleClicked(static_cast<Field>(i));
                break;
            }
        }
    } else if (event->type() == QEvent::KeyPress && (watched == file1_ || watched == list1_)) {
        // Enter in a list does what a double-click does, for keyboard users.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == file1_) app_.File1_DblClick();
            if (watched == list1_) app_.List1_DblClick();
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
    PaneWidget(pane)->setVisible(visible);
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

void QtMainWindow::ClearList() {
    lines_->SetLines({});
}

void QtMainWindow::AddListItems(const std::vector<std::string>& lines) {
    std::vector<std::string> all = lines_->lines();
    all.insert(all.end(), lines.begin(), lines.end());
    std::stable_sort(all.begin(), all.end());
    lines_->SetLines(std::move(all));
}

std::string QtMainWindow::SelectedListText() const {
    const QModelIndexList rows = list1_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return {};
    return lines_->lines().at(static_cast<std::size_t>(rows.front().row()));
}

// --- the file list

int QtMainWindow::FileCount() const {
    return static_cast<int>(files_->lines().size());
}

std::string QtMainWindow::FileItem(int index) const {
    return files_->lines().at(static_cast<std::size_t>(index));
}

std::string QtMainWindow::SelectedFileName() const {
    const QModelIndexList rows = file1_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return {};
    return FileItem(rows.front().row());
}

void QtMainWindow::RefreshFiles() {
    std::vector<std::string> names = store::ListProgramFiles(app_.folder());
    const std::string selected = SelectedFileName();
    refillingFiles_ = true;
    files_->SetLines(std::move(names));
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

// --- message boxes, clipboard, processes, dates

app::Answer QtMainWindow::ShowMessage(const app::Message& message) {
    const bool yesNo = message.buttons == app::Buttons::YesNo;
    QMessageBox box(BoxIcon(message.icon),
                    message.title.empty() ? QString(kAppTitle) : ToQString(message.title),
                    NormalizeLineBreaks(ToQString(message.text)),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    if (yesNo) {
        box.setDefaultButton(message.defaultButton == app::DefaultButton::First ? QMessageBox::Yes
                                                                                : QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setDefaultButton(QMessageBox::Ok);
    }
    box.exec();
    if (!yesNo) return app::Answer::Ok;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? app::Answer::Yes : app::Answer::No;
}

void QtMainWindow::ClearClipboard() {
    QGuiApplication::clipboard()->clear();
}

void QtMainWindow::SetClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(ToQString(text));
}

bool QtMainWindow::StartProcess(const std::string& program, const std::vector<std::string>& args) {
    QStringList arguments;
    for (const std::string& arg : args) arguments << ToQString(arg);
    return QProcess::startDetached(ToQString(program), arguments);
}

store::Date QtMainWindow::Today() const {
    const QDate today = QDate::currentDate();
    return {today.year(), today.month(), today.day()};
}

std::string QtMainWindow::ShortDate(const store::Date& date) const {
    const QDate day(date.year, date.month, date.day);
    const QString text = QLocale::system().toString(day, QLocale::ShortFormat);
    // A format Windows-1252 cannot spell (another script's digits) falls back to ISO dates.
    if (!UnstorableCharacters(text).isEmpty()) return ToCp1252(day.toString(Qt::ISODate));
    return ToCp1252(text);
}

}  // namespace pregonix::ui
