#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/Date.h"

namespace pregonix::app {

// Every text field of the window. The first 25 are the program fields in the order of the
// program record's fields; then the company box, the site box and the text pane.
enum class Field {
    appName,
    appVer,
    appFileName,
    appRelease,
    appBytes,
    appKB,
    appMB,
    appOldFile,
    appStatus,
    appCost,
    appPlatform,
    appCategory,
    appKeywords,
    appSysReq,
    appPrimaryDL,
    appSecondaryDL,
    appInfoHTML,
    appScreenShotDL,
    app45,
    app80,
    app250,
    app450,
    app2000,
    appPAD_HTML,
    appPAD_XML,
    CoName,
    CoAdd1,
    CoAdd2,
    CoPhone,
    CoFax,
    CoURL,
    CoContact,
    CoEmail,
    SiteTech,
    SiteNick,
    Text1,
};
inline constexpr int kFieldCount = static_cast<int>(Field::Text1) + 1;
inline constexpr int kProgramFieldCount = 25;
inline constexpr int kCompanyFieldCount = 8;
inline constexpr Field ProgramField(int i) {
    return static_cast<Field>(i);
}
inline constexpr Field CompanyField(int i) {
    return static_cast<Field>(kProgramFieldCount + i);
}

enum class Label { AppStat };

// Panes and boxes that commands show, hide and place.
enum class Pane { File1, List1, Text1, CompanyBox, SiteBox };

// Menu titles and items, left to right and top to bottom.
enum class Menu {
    mu_programs,
    mu_retrievePI,
    mu_savePI,
    mu_Retire,
    mu_reactivate,
    mu_selectsite,
    mu_listwebs,
    mu_listemails,
    mu_closeLists,
    mu_email,
    mu_mailcompose,
    mu_mailtoNewestShareware,
    mu_mailtoSimtel,
    mu_emailclose,
    mu_history,
    mu_history_success,
    mu_history_failure,
    mu_history_show,
    mu_history_closerecord,
    mu_sitemaint,
    mu_maintWeb,
    mu_maintEmail,
    mu_maintEdit,
    mu_maintAdd,
    mu_maintClose,
    mu_companyinfo,
    mu_notes,
    mu_opennotes,
    mu_savenotes,
    mu_help,
    mu_helpContents,
    mu_helpAbout,
};
inline constexpr int kMenuCount = static_cast<int>(Menu::mu_helpAbout) + 1;

std::string_view FieldName(Field field);   // the control's name, e.g. "appName"
std::string_view FieldLabel(Field field);  // its label, e.g. "Program Name"; "" for Text1
std::string_view InitialFieldText(Field field);
int FieldLimit(Field field);  // character limit; 0 for none
std::string_view MenuName(Menu menu);

// Positions and sizes in twips (1/1440 inch; 15 twips are one pixel at 96 dots per inch).
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

enum class Buttons { Ok, YesNo };
enum class Icon { None, Information, Question, Critical };
enum class DefaultButton { First, Second };
enum class Answer { Ok, Yes, No };

struct Message {
    std::string text;
    std::string title;  // empty: the box bears the application title "Pregonix"
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    DefaultButton defaultButton = DefaultButton::First;
    bool operator==(const Message&) const = default;
};

// The window as the commands see it. Texts are Windows-1252; multi-line texts use CR LF.
class WindowOps {
  public:
    virtual ~WindowOps() = default;

    // Main window
    virtual void SetCaption(const std::string& caption) = 0;
    virtual int OuterWidth() const = 0;
    virtual void SetOuterWidth(int twips) = 0;
    virtual Rect ClientArea() const = 0;
    virtual void Minimize() = 0;

    // Fields, labels, panes
    virtual std::string FieldText(Field field) const = 0;
    virtual void SetFieldText(Field field, const std::string& text) = 0;
    virtual void SetLabelCaption(Label label, const std::string& caption) = 0;
    virtual void SetBoxCaption(Pane box, const std::string& caption) = 0;
    virtual void SetPaneVisible(Pane pane, bool visible) = 0;
    virtual bool PaneVisible(Pane pane) const = 0;
    virtual void SetPaneRect(Pane pane, const Rect& rect) = 0;
    virtual void MovePane(Pane pane, int left, int top) = 0;

    // Menus
    virtual void SetMenuEnabled(Menu menu, bool enabled) = 0;

    // The sorted site list
    virtual void ClearList() = 0;
    // Adds all lines at once; the list keeps its lines in ascending order and selects none.
    virtual void AddListItems(const std::vector<std::string>& lines) = 0;
    virtual std::string SelectedListText() const = 0;

    // The file list of program-information files
    virtual int FileCount() const = 0;
    virtual std::string FileItem(int index) const = 0;
    virtual std::string SelectedFileName() const = 0;
    virtual void RefreshFiles() = 0;

    // Message boxes (modal; returns the answer)
    virtual Answer ShowMessage(const Message& message) = 0;

    // Clipboard
    virtual void ClearClipboard() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;

    // Starts a program detached, without a shell; false when it cannot be started.
    virtual bool StartProcess(const std::string& program, const std::vector<std::string>& args) = 0;

    // Clock and the user's short date format
    virtual store::Date Today() const = 0;
    virtual std::string ShortDate(const store::Date& date) const = 0;
};

}  // namespace pregonix::app
