#pragma once

#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "window/WindowOps.h"

namespace pregonix::testing {

// A window for handler tests: records what the handlers do to it and answers message boxes
// from a script. Its lists show what the handlers give them, as the real window's do.
class FakeWindow : public app::WindowOps {
  public:
    FakeWindow();

    // --- what the handlers did
    std::string caption = "Pregonix v2.1";
    std::vector<std::string> captions;  // every caption set, in order
    int outerWidth = 9075;
    app::Rect clientArea{0, 0, 8445, 5100};
    int minimizeCount = 0;
    app::FieldTexts fields = app::InitialFieldTexts();
    std::string appStat = "(SELECT)";
    std::map<app::Pane, bool> visible;
    std::map<app::Pane, app::Rect> rects;
    std::map<app::Pane, std::pair<int, int>> moves;
    std::map<app::Pane, std::string> boxCaptions;
    std::array<bool, app::kMenuCount> menus;
    std::vector<std::string> list;
    int selectedListIndex = -1;
    std::vector<std::string> files;
    int selectedFileIndex = -1;
    int fileListings = 0;  // how often the file list was given names to show
    std::vector<app::Message> messages;
    std::deque<app::Answer> answers;  // the script for the boxes that ask
    int unscriptedQuestions = 0;      // questions met with an empty script (answered No or Cancel)
    std::string clipboard;
    int clipboardClears = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> processes;
    bool processStartSucceeds = true;
    int guideShown = 0;  // how often the help window was asked to show the guide
    store::Date today{2000, 3, 1};
    std::deque<std::optional<std::filesystem::path>> chosenFiles;      // the file dialogs' script
    std::vector<std::pair<app::FileDialog, std::string>> fileDialogs;  // kind and caption
    std::vector<std::vector<app::FindingRow>> findingsShown;
    std::optional<std::size_t> findingChosen;  // the row a findings table answers with
    // The findings tables that asked, answered from `answers` as message boxes are: Yes
    // accepts, anything else (or no answer scripted) cancels.
    struct FindingsQuestion {
        std::string title, intro;
        std::vector<app::FindingRow> rows;
        std::string acceptCaption;
    };
    std::vector<FindingsQuestion> findingsAsked;
    std::optional<app::Field> focused;
    // The release facts dialogs opened: their titles and the facts each showed. `releaseFacts`
    // plays the user in the dialog (nothing: it is cancelled at once).
    std::vector<std::pair<std::string, channel::ReleaseFacts>> releaseFactsShown;
    std::function<void(const app::ReleaseFactsActions&)> releaseFacts;
    std::vector<std::vector<app::ChannelRow>> channelsShown;
    std::vector<std::size_t> channelsChosen;  // what the channels dialog answers with

    // --- helpers for tests
    std::string& field(app::Field f) { return fields[f]; }
    bool menu(app::Menu m) const { return menus[static_cast<std::size_t>(m)]; }
    bool isVisible(app::Pane p) const;
    // Selects the file list entry of that name; false when it is not listed.
    bool SelectFile(const std::string& name);
    bool SelectListLine(const std::string& line);
    const app::Message& lastMessage() const { return messages.back(); }

    // --- WindowOps
    void SetCaption(const std::string& text) override;
    int OuterWidth() const override { return outerWidth; }
    void SetOuterWidth(int twips) override { outerWidth = twips; }
    app::Rect ClientArea() const override { return clientArea; }
    void Minimize() override { ++minimizeCount; }
    std::string FieldText(app::Field f) const override { return fields[f]; }
    void SetFieldText(app::Field f, const std::string& text) override { field(f) = text; }
    void SetLabelCaption(app::Label, const std::string& text) override { appStat = text; }
    void SetBoxCaption(app::Pane box, const std::string& text) override { boxCaptions[box] = text; }
    void SetPaneVisible(app::Pane pane, bool shown) override { visible[pane] = shown; }
    bool PaneVisible(app::Pane pane) const override { return isVisible(pane); }
    void SetPaneRect(app::Pane pane, const app::Rect& rect) override { rects[pane] = rect; }
    void MovePane(app::Pane pane, int left, int top) override { moves[pane] = {left, top}; }
    void SetMenuEnabled(app::Menu m, bool enabled) override {
        menus[static_cast<std::size_t>(m)] = enabled;
    }
    void ShowListLines(const std::vector<std::string>& lines) override;
    std::string SelectedListText() const override;
    void ShowProgramFiles(const std::vector<std::string>& names) override;
    std::string SelectedFileName() const override;
    app::Answer ShowMessage(const app::Message& message) override;
    void ClearClipboard() override;
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    bool StartProcess(const std::string& program, const std::vector<std::string>& args) override;
    void ShowGuide() override { ++guideShown; }
    std::optional<std::filesystem::path> ChooseFile(app::FileDialog kind,
                                                    const std::string& caption,
                                                    const std::string& filter) override;
    std::optional<std::size_t> ShowFindings(const std::string& title,
                                            const std::vector<app::FindingRow>& rows) override;
    bool AskWithFindings(const std::string& title, const std::string& intro,
                         const std::vector<app::FindingRow>& rows,
                         const std::string& acceptCaption) override;
    void EditReleaseFacts(const std::string& title, const channel::ReleaseFacts& facts,
                          const app::ReleaseFactsActions& actions) override {
        releaseFactsShown.emplace_back(title, facts);
        if (releaseFacts) releaseFacts(actions);
    }
    std::vector<std::size_t> ShowChannels(const std::string& title,
                                          const std::vector<app::ChannelRow>& rows) override;
    void FocusField(app::Field field) override { focused = field; }
    store::Date Today() const override { return today; }
    // The short date of a US user.
    std::string ShortDate(const store::Date& date) const override;
};

}  // namespace pregonix::testing
