#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/channel/ReleaseFacts.h"
#include "ops/Fields.h"
#include "ops/Rect.h"
#include "store/Date.h"
#include "window/Menus.h"

namespace pregonix::app {

enum class Label { AppStat };

// Panes and boxes that commands show, hide and place.
enum class Pane { File1, List1, Text1, CompanyBox, SiteBox };

enum class Buttons { Ok, YesNo, SaveDiscardCancel };
enum class Icon { None, Information, Question, Critical };
enum class DefaultButton { First, Second };
// Save, Discard and Cancel answer SaveDiscardCancel only, so that a Yes/No question can never
// be taken for permission to throw work away.
enum class Answer { Ok, Yes, No, Save, Discard, Cancel };

enum class FileDialog { Open, Save, Folder };

// One line of a table of findings: what it is about, what is wrong, the value (Windows-1252).
struct FindingRow {
    std::string field, problem, value;
    bool operator==(const FindingRow&) const = default;
};

// What the release facts dialog asks of the controller while it is open.
struct ReleaseFactsActions {
    // An installer from a release file the user chooses, its SHA-256 computed; nothing when
    // the user cancels or the file cannot be read (which the controller has said).
    std::function<std::optional<channel::Installer>()> installerFromFile;
    // Saves the facts as the dialog holds them; false (the reason said) keeps it open.
    std::function<bool(const channel::ReleaseFacts&)> save;
};

// One release channel as its dialog lists it: its name, what its check found in a few words,
// each finding (FindingRow's field holds the rule, its value the file), and whether it may be
// chosen for export (no error).
struct ChannelRow {
    std::string name;
    std::string result;
    std::vector<FindingRow> findings;
    bool exportable = false;
    bool operator==(const ChannelRow&) const = default;
};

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

    // The site list: shows these lines, in this order, with none selected.
    virtual void ShowListLines(const std::vector<std::string>& lines) = 0;
    virtual std::string SelectedListText() const = 0;

    // The file list of program-information files: shows these names, in this order, keeping the
    // selection on the same name where it is still there.
    virtual void ShowProgramFiles(const std::vector<std::string>& names) = 0;
    virtual std::string SelectedFileName() const = 0;

    // Message boxes (modal; returns the answer)
    virtual Answer ShowMessage(const Message& message) = 0;

    // The platform's file dialog; nothing when the user cancels. `filter` as "PAD files (*.xml)".
    virtual std::optional<std::filesystem::path> ChooseFile(FileDialog kind,
                                                            const std::string& caption,
                                                            const std::string& filter) = 0;
    // A modal table of findings; the row the user double-clicked to go to, if any.
    virtual std::optional<std::size_t> ShowFindings(const std::string& title,
                                                    const std::vector<FindingRow>& rows) = 0;
    // The same table as a question, `intro` above it: true when the user accepts with
    // `acceptCaption` ("Import"), false for Cancel.
    virtual bool AskWithFindings(const std::string& title, const std::string& intro,
                                 const std::vector<FindingRow>& rows,
                                 const std::string& acceptCaption) = 0;
    // The modal dialog of a version's release facts (texts in UTF-8) and installers, edited
    // until the user saves them through `actions.save` or cancels.
    virtual void EditReleaseFacts(const std::string& title, const channel::ReleaseFacts& facts,
                                  const ReleaseFactsActions& actions) = 0;
    // The release channels with what their checks found (modal). The rows the user chose to
    // export, in order, or none when the dialog was closed without Export.
    virtual std::vector<std::size_t> ShowChannels(const std::string& title,
                                                  const std::vector<ChannelRow>& rows) = 0;
    // Puts the keyboard focus in the field.
    virtual void FocusField(Field field) = 0;

    // Clipboard
    virtual void ClearClipboard() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;

    // Starts a program detached, without a shell; false when it cannot be started.
    virtual bool StartProcess(const std::string& program, const std::vector<std::string>& args) = 0;
    // Opens the user's guide in the help window.
    virtual void ShowGuide() = 0;

    // Clock and the user's short date format
    virtual store::Date Today() const = 0;
    virtual std::string ShortDate(const store::Date& date) const = 0;
};

}  // namespace pregonix::app
