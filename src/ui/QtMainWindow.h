#pragma once

#include <array>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QSize>

#include "store/FileIo.h"
#include "ui/Layout.h"
#include "window/WindowController.h"
#include "window/WindowOps.h"

class QAction;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;

namespace pregonix::ui {

class HelpWindow;
class LineListModel;
class MultiLineField;

// The one window of Pregonix on Qt Widgets: lays out every control as designed, carries out the
// window operations for the commands, and routes every menu item, button and control event to
// its handler in app::WindowController, which it owns.
class QtMainWindow final : public QMainWindow, public app::WindowOps {
    Q_OBJECT

  public:
    // Builds the window on the data folder and starts it up; show() it afterwards.
    explicit QtMainWindow(store::Folder folder);
    ~QtMainWindow() override;

    app::WindowController& controller() { return controller_; }

    // The widget of a field (a QLineEdit or, for the multi-line ones, a MultiLineField).
    QWidget* FieldWidget(app::Field field) const;
    QAction* MenuAction(app::Menu menu) const;

    // --- app::WindowOps
    void SetCaption(const std::string& caption) override;
    int OuterWidth() const override;
    void SetOuterWidth(int twips) override;
    app::Rect ClientArea() const override;
    void Minimize() override;

    std::string FieldText(app::Field field) const override;
    void SetFieldText(app::Field field, const std::string& text) override;
    void SetLabelCaption(app::Label label, const std::string& caption) override;
    void SetBoxCaption(app::Pane box, const std::string& caption) override;
    void SetPaneVisible(app::Pane pane, bool visible) override;
    bool PaneVisible(app::Pane pane) const override;
    void SetPaneRect(app::Pane pane, const app::Rect& rect) override;
    void MovePane(app::Pane pane, int left, int top) override;

    void SetMenuEnabled(app::Menu menu, bool enabled) override;

    void ShowListLines(const std::vector<std::string>& lines) override;
    std::string SelectedListText() const override;

    void ShowProgramFiles(const std::vector<std::string>& names) override;
    std::string SelectedFileName() const override;

    app::Answer ShowMessage(const app::Message& message) override;

    void ClearClipboard() override;
    void SetClipboardText(const std::string& text) override;

    bool StartProcess(const std::string& program, const std::vector<std::string>& args) override;
    void ShowGuide() override;

    std::optional<std::filesystem::path> ChooseFile(app::FileDialog kind,
                                                    const std::string& caption,
                                                    const std::string& filter) override;
    std::optional<std::size_t> ShowFindings(const std::string& title,
                                            const std::vector<app::FindingRow>& rows) override;
    bool AskWithFindings(const std::string& title, const std::string& intro,
                         const std::vector<app::FindingRow>& rows,
                         const std::string& acceptCaption) override;
    void EditReleaseFacts(const std::string& title, const channel::ReleaseFacts& facts,
                          const app::ReleaseFactsActions& actions) override;
    std::vector<std::size_t> ShowChannels(const std::string& title,
                                          const std::vector<app::ChannelRow>& rows) override;
    void FocusField(app::Field field) override;

    store::Date Today() const override;
    std::string ShortDate(const store::Date& date) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // The close button, Alt+F4 and close(): the controller may keep the window open when work
    // would be lost.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A new palette (a theme switched while running) chooses the status colour again.
    void changeEvent(QEvent* event) override;

  private:
    struct FieldWidgets {
        QLineEdit* line = nullptr;
        MultiLineField* multi = nullptr;
        QWidget* widget() const;
    };

    void BuildClientArea();
    void BuildMenus();
    void MakeLabelledField(const app::FieldRow& fieldRow, QWidget* parent);
    QWidget* MakeField(const app::FieldRow& fieldRow, QWidget* parent);
    QWidget* PaneWidget(app::Pane pane) const;
    void ShowRefusal(QWidget* field, const QString& why);
    void ShowStatusInRed();
    // Runs a findings table at the size last given to one; returns its QDialog result.
    int RunFindings(QDialog& dialog);
    const FieldWidgets& Widgets(app::Field field) const {
        return fields_[static_cast<std::size_t>(field)];
    }

    app::WindowController controller_;
    std::array<FieldWidgets, app::kFieldCount> fields_{};
    std::array<QAction*, app::kMenuCount> menus_{};
    QLabel* appStat_ = nullptr;
    QListView* file1_ = nullptr;
    LineListModel* files_ = nullptr;
    QListView* list1_ = nullptr;
    LineListModel* lines_ = nullptr;
    QGroupBox* companyBox_ = nullptr;
    QGroupBox* siteBox_ = nullptr;
    bool refillingFiles_ = false;
    bool pressingFile_ = false;   // a mouse press in the file list, which loads on its own
    HelpWindow* help_ = nullptr;  // made when the guide is first asked for
    QSize findingsSize_;          // the findings dialog's, as the user left it
};

}  // namespace pregonix::ui
