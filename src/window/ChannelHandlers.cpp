// Release Channels...: the channels of the saved version, each with what its check finds, and
// the chosen ones written into a folder the author picks, one folder per channel.
#include <algorithm>
#include <string>
#include <vector>

#include "ops/ChannelOperations.h"
#include "ops/ProgramOperations.h"
#include "store/FileError.h"
#include "text/Cp1252.h"
#include "window/WindowController.h"

namespace pregonix::app {

namespace {

constexpr const char* kTitle = "Release Channels";

// The channel code works in UTF-8 and the window's messages in Windows-1252. Characters without a
// byte are replaced, so the result is for display only and must not be used as a path or a name to
// compare.
std::string Shown(std::string_view utf8) {
    return text::Utf8ToCp1252Replacing(utf8);
}

// Gives "1 error", "2 errors" and "0 errors"; it only suits words whose plural takes an s.
std::string Counted(std::size_t count, const std::string& what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// Turns the findings of one check into a row of the dialog, counting errors and warnings on the
// way to the verdict.
ChannelRow RowOf(const ChannelFindings& checked) {
    ChannelRow row{std::string(checked.channel), "", {}, true};
    std::size_t errors = 0;
    std::size_t warnings = 0;
    for (const channel::Finding& finding : checked.findings) {
        // A channel's notes are no finding of the author's: they are for a verbose output.
        if (finding.level == channel::Level::Info) continue;
        const bool error = finding.level == channel::Level::Error;
        errors += error ? 1 : 0;
        warnings += finding.level == channel::Level::Warning ? 1 : 0;
        row.findings.push_back(
            {std::string(channel::LevelName(finding.level)) + " " + Shown(finding.rule),
             Shown(finding.text), Shown(finding.file)});
    }
    // Warnings are shown but do not keep a channel from being exported; a single error does.
    row.exportable = errors == 0;
    // Two errors and a warning read "2 errors, 1 warning"; a warning alone reads "passes, 1
    // warning".
    if (errors > 0) {
        row.result = Counted(errors, "error") +
                     (warnings > 0 ? ", " + Counted(warnings, "warning") : std::string());
    } else {
        row.result = warnings > 0 ? "passes, " + Counted(warnings, "warning") : "passes";
    }
    return row;
}

std::string Names(const std::vector<std::string_view>& names) {
    std::string joined;
    for (const std::string_view name : names) joined += (joined.empty() ? "" : ", ") + Shown(name);
    return joined;
}

}  // namespace

// Runs in stages, each of which can end it without a further message: read the saved version,
// check the channels, let the user choose, ask for a folder, write. Nothing is written before a
// folder has been chosen.
void WindowController::ShowReleaseChannels() {
    // The channels are made from the version as it is saved, as on the command line.
    std::string file;
    channel::ReleaseRecord record;
    bool saved = true;
    if (!Guarded("read the program information", [&] {
            const FieldTexts texts = RecordFieldTexts();
            // A FileError while the file name is worked out means here that there is no saved
            // program yet. It is caught inside so that the user gets the advice below instead of a
            // failed read.
            try {
                file = ProgramFileOf(texts);
            } catch (const store::FileError&) {
                saved = false;
                return;
            }
            saved = HoldsProgram(folder_, file);
            if (saved) record = ReleaseRecordOf(folder_, file, window_.Today());
        })) {
        return;
    }
    // The return inside the lambda leaves only the lambda, so the flag carries the outcome out
    // here.
    if (!saved) {
        ShowMessage(
            "Save the program first: the release channels are made from the saved "
            "version, its company record and its release facts.",
            kTitle, Icon::Information);
        return;
    }
    // Pointers to the rows of Channels() are kept until the end of the method, so those rows must
    // outlive the loop.
    std::vector<const Channel*> channels;
    for (const Channel& row : Channels()) channels.push_back(&row);
    // From here channels, checked and rows run in parallel: index i means the same channel in
    // each, and the dialog answers with such indexes.
    const std::vector<ChannelFindings> checked = CheckChannels(record, channels);
    std::vector<ChannelRow> rows;
    for (const ChannelFindings& one : checked) rows.push_back(RowOf(one));
    const std::vector<std::size_t> chosen = window_.ShowChannels(kTitle, rows);
    if (chosen.empty()) return;
    std::vector<const Channel*> exported;
    for (const std::size_t index : chosen) {
        // An index out of range is dropped, and so is a channel with errors, even if the dialog
        // returned it.
        if (index < channels.size() && rows[index].exportable) exported.push_back(channels[index]);
    }
    if (exported.empty()) return;
    const auto dir = window_.ChooseFile(FileDialog::Folder, "Export Release Channels", "");
    if (!dir) return;
    ChannelsWritten written;
    // The first call passes false for replacing and reports in written.existing what is already
    // there. Only after a Yes does the second call pass true.
    if (!Guarded("write the channel files",
                 [&] { written = WriteChannels(record, exported, *dir, false, true); })) {
        return;
    }
    if (!written.existing.empty()) {
        std::string there;
        for (const std::string& path : written.existing) there += "\r\n" + Shown(path);
        // The default is the second button, No, so a hasty Enter replaces nothing.
        if (Ask("These files are in the folder already:\r\n" + there + "\r\n\r\nReplace them?",
                kTitle, Icon::Question, DefaultButton::Second) != Answer::Yes) {
            return;
        }
        // The result overwrites that of the first call, so the closing message speaks of the
        // second.
        if (!Guarded("write the channel files",
                     [&] { written = WriteChannels(record, exported, *dir, true, true); })) {
            return;
        }
    }
    std::vector<std::string_view> done;
    for (const Channel* channel : exported) {
        // A channel can still be refused while writing, so the names reported as done are the
        // exported ones less those in written.refused.
        if (std::find(written.refused.begin(), written.refused.end(), channel->name) ==
            written.refused.end()) {
            done.push_back(channel->name);
        }
    }
    // u8string() yields char8_t, which does not convert to std::string; its units are copied one
    // by one as UTF-8 bytes, the form Shown takes.
    const std::u8string folder = dir->u8string();
    std::string text = "The files of " + Names(done) + " are written into " +
                       Shown(std::string(folder.begin(), folder.end())) +
                       ", one folder for each channel.";
    if (!written.refused.empty()) {
        text += "\r\n\r\nNot written, for the errors their checks find: " + Names(written.refused) +
                ".";
    }
    ShowMessage(text, kTitle, Icon::Information);
}

}  // namespace pregonix::app
