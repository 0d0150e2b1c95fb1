/*
 * Writes what the handlers do into public fields for the test to check, and takes the user's part
 * from fields the test fills in beforehand. Message boxes and findings tables that ask draw on one
 * queue, `answers`, so a test has to script both kinds in the order they come up. File dialogs
 * have their own queue, while the plain findings table and the channels dialog give back a field
 * that is not used up. Selections are kept as indexes into `files` and `list`, with -1 for none.
 */
#include "FakeWindow.h"

#include <algorithm>

namespace pregonix::testing {

FakeWindow::FakeWindow() {
    // The array has no initializer in the class, so without this its values would be
    // indeterminate.
    menus.fill(true);
}

bool FakeWindow::isVisible(app::Pane p) const {
    // A lookup with [] would insert an entry, which a const method cannot do. A pane never shown
    // or hidden counts as hidden.
    const auto it = visible.find(p);
    return it != visible.end() && it->second;
}

bool FakeWindow::SelectFile(const std::string& name) {
    const auto it = std::find(files.begin(), files.end(), name);
    // A miss leaves the earlier selection as it was.
    if (it == files.end()) return false;
    selectedFileIndex = static_cast<int>(it - files.begin());
    return true;
}

bool FakeWindow::SelectListLine(const std::string& line) {
    const auto it = std::find(list.begin(), list.end(), line);
    if (it == list.end()) return false;
    selectedListIndex = static_cast<int>(it - list.begin());
    return true;
}

void FakeWindow::SetCaption(const std::string& text) {
    caption = text;
    captions.push_back(text);
}

void FakeWindow::ShowListLines(const std::vector<std::string>& lines) {
    list = lines;
    // The old index would now point at an unrelated line.
    selectedListIndex = -1;
}

std::string FakeWindow::SelectedListText() const {
    // Tests can change the list and the index directly, so both ends are checked.
    if (selectedListIndex < 0 || selectedListIndex >= static_cast<int>(list.size())) return {};
    return list[static_cast<std::size_t>(selectedListIndex)];
}

std::string FakeWindow::SelectedFileName() const {
    if (selectedFileIndex < 0 || selectedFileIndex >= static_cast<int>(files.size())) return {};
    return files[static_cast<std::size_t>(selectedFileIndex)];
}

void FakeWindow::ShowProgramFiles(const std::vector<std::string>& names) {
    // Taken before the names are replaced, since the index means nothing in the new list. With "b"
    // selected in {a, b}, the new names {b, c} move the index from 1 to 0, and {c} leaves it at
    // -1.
    const std::string selected = SelectedFileName();
    files = names;
    selectedFileIndex = -1;
    if (!selected.empty()) SelectFile(selected);
    ++fileListings;
}

app::Answer FakeWindow::ShowMessage(const app::Message& message) {
    messages.push_back(message);
    // Returns before the queue is looked at, so a plain notice uses up no scripted answer.
    if (message.buttons == app::Buttons::Ok) return app::Answer::Ok;
    if (answers.empty()) {
        ++unscriptedQuestions;
        // Unscripted, every question takes the answer that changes nothing.
        return message.buttons == app::Buttons::SaveDiscardCancel ? app::Answer::Cancel
                                                                  : app::Answer::No;
    }
    // Handed out as scripted, without a check that the box has such a button.
    const app::Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

void FakeWindow::ClearClipboard() {
    clipboard.clear();
    ++clipboardClears;
}

bool FakeWindow::StartProcess(const std::string& program, const std::vector<std::string>& args) {
    processes.emplace_back(program, args);
    return processStartSucceeds;
}

std::optional<std::filesystem::path> FakeWindow::ChooseFile(app::FileDialog kind,
                                                            const std::string& caption,
                                                            const std::string& /*filter*/) {
    fileDialogs.emplace_back(kind, caption);
    if (chosenFiles.empty()) return std::nullopt;  // an unscripted dialog is cancelled
    // The entry may itself be empty, which scripts a cancel between two choices.
    std::optional<std::filesystem::path> chosen = chosenFiles.front();
    chosenFiles.pop_front();
    return chosen;
}

std::optional<std::size_t> FakeWindow::ShowFindings(const std::string& /*title*/,
                                                    const std::vector<app::FindingRow>& rows) {
    findingsShown.push_back(rows);
    return findingChosen;
}

std::vector<std::size_t> FakeWindow::ShowChannels(const std::string& /*title*/,
                                                  const std::vector<app::ChannelRow>& rows) {
    channelsShown.push_back(rows);
    return channelsChosen;
}

bool FakeWindow::AskWithFindings(const std::string& title, const std::string& intro,
                                 const std::vector<app::FindingRow>& rows,
                                 const std::string& acceptCaption) {
    findingsAsked.push_back({title, intro, rows, acceptCaption});
    if (answers.empty()) {
        ++unscriptedQuestions;
        return false;
    }
    // Used up even when it is not Yes.
    const app::Answer answer = answers.front();
    answers.pop_front();
    return answer == app::Answer::Yes;
}

std::string FakeWindow::ShortDate(const store::Date& date) const {
    // No zero padding: month 3, day 1, year 2000 gives 3/1/2000.
    return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
           std::to_string(date.year);
}

}  // namespace pregonix::testing
