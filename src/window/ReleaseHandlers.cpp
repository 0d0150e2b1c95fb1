/*
 * Fills the size fields from a release file and runs the editor for a version's release facts.
 * Sizes go only into the window's fields, while facts are read and saved in the folder under the
 * loaded record's file name. The editor picks installers and saves through callbacks, which report
 * their own failures and then return nullopt or false.
 */
#include "ops/ProgramOperations.h"
#include "ops/ReleaseOperations.h"
#include "ops/ReleaseSizes.h"
#include "store/Sha256.h"
#include "text/Cp1252.h"
#include "window/WindowController.h"

namespace pregonix::app {

void WindowController::TakeReleaseSizes() {
    const auto chosen =
        window_.ChooseFile(FileDialog::Open, "Sizes From Release File", "All files (*)");
    if (!chosen) return;
    ReleaseSizes sizes;
    if (!Guarded("take the sizes from the release file",
                 [&] { sizes = SizesOfRelease(*chosen); })) {
        return;
    }
    // A fresh set, not the window's texts: a figure that is left empty then clears the one from an
    // earlier file.
    FieldTexts texts;
    PutReleaseSizes(texts, sizes);
    for (const Field field : {Field::appBytes, Field::appKB, Field::appMB, Field::appFileName}) {
        window_.SetFieldText(field, texts[field]);
    }
    // An empty field is never left without a word: the user may type a figure of their own.
    if (!sizes.leftEmpty.empty()) {
        ShowMessage("The release file is too large for some of the size fields:\r\n\r\n" +
                        LeftEmptyNote(sizes) + "\r\nThe " + kSizesRule + ".",
                    "Sizes From Release File", Icon::Information);
    }
}

void WindowController::EditReleaseFacts() {
    static constexpr const char* kTitle = "Release Facts";
    // The facts belong to the version loaded and saved, whatever the fields were edited to.
    const std::string file = RecordFileOf(currentRecord_);
    if (currentRecord_ == store::EmptyProgramRecord() || file.empty()) {
        ShowMessage("Select a program!", "Nothing to do", Icon::Information);
        return;
    }
    const std::string program = ProgramTextOf(currentRecord_);
    StoredReleaseFacts stored;
    bool saved = false;
    // saved is set in here but acted on afterwards, so a failed read and a program that was never
    // saved lead to different messages.
    if (!Guarded("read the release facts", [&] {
            saved = HoldsProgram(folder_, file);
            if (saved) stored = ReadReleaseFacts(folder_, file);
        })) {
        return;
    }
    if (!saved) {
        ShowMessage(program +
                        " is not saved yet. Its release facts are kept beside its saved "
                        "program information: save the program first.",
                    kTitle, Icon::Information);
        return;
    }
    ReleaseFactsActions actions;
    actions.installerFromFile = [this]() -> std::optional<channel::Installer> {
        const auto chosen = window_.ChooseFile(FileDialog::Open, "Add Installer", "All files (*)");
        if (!chosen) return std::nullopt;
        // Only the hash is filled in here; the other members keep their defaults.
        channel::Installer installer;
        if (!Guarded("compute the installer's SHA-256",
                     [&] { installer.sha256 = store::Sha256OfFile(*chosen); })) {
            return std::nullopt;
        }
        return installer;
    };
    // file is captured by reference, so this callback may be called only until EditReleaseFacts
    // returns.
    actions.save = [this, &file](const channel::ReleaseFacts& facts) {
        // Checked before the lock is taken, so the folder is not held while the message waits for
        // the user.
        if (const auto problem = ReleaseFactsProblem(facts)) {
            ShowMessage(
                "The release facts cannot be saved: " + text::Utf8ToCp1252Replacing(*problem) + ".",
                kTitle, Icon::Critical);
            return false;
        }
        return Guarded("save the release facts", [&] {
            const store::FolderLock lock = LockFolder();
            SaveReleaseFacts(folder_, file, facts);
        });
    };
    window_.EditReleaseFacts(std::string(kTitle) + ": " + program, stored.facts, actions);
}

}  // namespace pregonix::app
