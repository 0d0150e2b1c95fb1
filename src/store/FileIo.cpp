#include "store/FileIo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <utility>

#include "store/FaultSeam.h"
#include "store/FileError.h"
#include "store/FileIoPlatform.h"

namespace pregonix::store {

namespace faults {
namespace {
Hook& CurrentHook() {
    static Hook hook;
    return hook;
}
}  // namespace
void SetHook(Hook hook) {
    CurrentHook() = std::move(hook);
}
void ClearHook() {
    CurrentHook() = nullptr;
}
std::optional<Injection> Check(Step step, const std::filesystem::path& file) {
    const Hook& hook = CurrentHook();
    if (!hook) return std::nullopt;
    return hook(step, file);
}
}  // namespace faults

namespace platform {

std::string Reason(int error) {
    if (error == 0) return "unknown error";
    return std::strerror(error);
}

[[noreturn]] void Fail(std::string_view name, std::string reason) {
    throw FileError(std::string(name), std::move(reason));
}

}  // namespace platform

using namespace platform;

namespace {

void RejectNonRegular(const std::filesystem::path& path, std::string_view name) {
    std::error_code ec;
    const auto st = std::filesystem::status(path, ec);
    if (st.type() == std::filesystem::file_type::not_found) {
        // Creating through a link to nothing would create the link's target, wherever it is.
        std::error_code linkError;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, linkError))) {
            Fail(name, "is a link to a file that does not exist");
        }
        return;
    }
    if (ec) return;
    if (st.type() != std::filesystem::file_type::regular) Fail(name, "is not a regular file");
}

// What an append or a creation says of a link: writing through it would change whatever file it
// leads to, inside the folder or not.
constexpr const char* kLinkReason =
    "is a link to another file, and Pregonix writes no file through a link";

// A temporary file's name: the stem, cut where the whole would pass the 255 characters a file
// name may have, and a dash with eight hexadecimal digits. The file is created only where no
// file has the name, so it can never be another program's file; another try takes new digits.
constexpr std::size_t kUniqueEndingLength = 9;
constexpr int kNameAttempts = 64;

std::string UniqueName(std::string_view stem) {
    std::random_device random;
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto digits = static_cast<std::uint32_t>(random() ^ ticks ^ (ticks >> 32));
    char ending[kUniqueEndingLength + 1];
    std::snprintf(ending, sizeof ending, "-%08x", static_cast<unsigned>(digits));
    std::string name(stem.substr(0, std::min(stem.size(), 255 - kUniqueEndingLength)));
    return name + ending;
}

// The user knows the file, not its temporary copy: a failure with the copy names both.
[[noreturn]] void FailCopy(std::string_view name, std::string_view role, std::string_view copyName,
                           const std::string& reason) {
    Fail(name, "its " + std::string(role) + " " + std::string(copyName) + " cannot be created (" +
                   reason + ")");
}

// Writes and flushes a new copy and closes it; "" or the reason it failed. The copy takes the
// permissions the user gave `modeOf`, when that exists.
std::string WriteNew(File& file, std::string_view bytes, const std::filesystem::path& path,
                     const std::filesystem::path& modeOf) {
    TakePermissions(file, modeOf);
    if (std::string reason = WriteAndFlush(file, bytes, faults::Step::Write, path);
        !reason.empty()) {
        return reason;
    }
    return CloseFile(file);
}

}  // namespace

std::filesystem::path PathOf(const Folder& folder, std::string_view name) {
    // The last line of defence: names are checked where they are built, but no name may ever
    // reach outside the folder.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        Fail(name, "is not a valid file name");
    }
    return folder / NativeName(name);
}

bool FileExists(const Folder& folder, std::string_view name) {
    std::error_code ec;
    return std::filesystem::exists(PathOf(folder, name), ec);
}

std::uint64_t FileLength(const Folder& folder, std::string_view name) {
    const File file = OpenForReading(PathOf(folder, name), name);
    return LengthOf(file, name);
}

std::string ReadFileBytes(const Folder& folder, std::string_view name) {
    const File file = OpenForReading(PathOf(folder, name), name);
    const std::uint64_t length = LengthOf(file, name);
    if (length > kMaxReadableBytes) {
        Fail(name, "is too large to read (" + std::to_string(length) + " bytes)");
    }
    return ReadUpTo(file, name, static_cast<std::size_t>(length));
}

FilePrefix ReadFilePrefix(const Folder& folder, std::string_view name, std::size_t count) {
    const File file = OpenForReading(PathOf(folder, name), name);
    FilePrefix out;
    out.length = LengthOf(file, name);
    out.bytes = ReadUpTo(file, name, count);
    return out;
}

std::string ReadFileTail(const Folder& folder, std::string_view name, std::size_t count) {
    const File file = OpenForReading(PathOf(folder, name), name);
    const std::uint64_t length = LengthOf(file, name);
    const std::uint64_t start = length > count ? length - count : 0;
    SeekTo(file, name, start);
    return ReadUpTo(file, name, static_cast<std::size_t>(length - start));
}

void EnsureFileExists(const Folder& folder, std::string_view name) {
    const auto path = PathOf(folder, name);
    RejectNonRegular(path, name);
    if (FileExists(folder, name)) return;
    // Made by someone else in the moment between: it exists, as asked.
    if (!CreateEmpty(path, name)) RejectNonRegular(path, name);
}

void AppendToFile(const Folder& folder, std::string_view name, std::string_view bytes) {
    const auto path = PathOf(folder, name);
    RejectNonRegular(path, name);
    if (IsLink(path)) Fail(name, kLinkReason);
    RefuseUnwritable(path, name);
    const bool creates = !FileExists(folder, name);
    File file = [&] {
        try {
            return OpenForAppend(path, name, creates);
        } catch (const FileError&) {
            if (IsLink(path)) Fail(name, kLinkReason);
            throw;
        }
    }();
    const std::uint64_t before = LengthOf(file, name);
    if (std::string reason = WriteAndFlush(file, bytes, faults::Step::Append, path);
        !reason.empty()) {
        // Never leave part of the new text behind, nor a file the append made.
        if (creates) {
            CloseFile(file);
            RemoveAtOnce(path);
            Fail(name, std::move(reason));
        }
        CutBack(file, before);
        CloseFile(file);
        Fail(name, std::move(reason));
    }
    if (std::string reason = CloseFile(file); !reason.empty()) Fail(name, std::move(reason));
}

namespace {

// A file written beside its target under a name of its own. It is removed again when this goes
// out of scope, unless Keep says it has taken its target's name or must stay.
class NewCopy {
  public:
    // Creates the copy under `stem` and a unique ending, writes `bytes` and flushes them; the
    // copy takes `modeOf`'s permissions. Errors name `name`, the file the user knows, and for
    // a copy that cannot be created the copy as well, as its `role`.
    static NewCopy Write(const Folder& folder, std::string_view stem, std::string_view name,
                         std::string_view role, std::string_view bytes,
                         const std::filesystem::path& modeOf) {
        NewCopy copy;
        std::optional<File> file;
        for (int attempt = 0;; ++attempt) {
            copy.name_ = UniqueName(stem);
            copy.path_ = PathOf(folder, copy.name_);
            if (attempt == 0) {
                if (const auto fault = faults::Check(faults::Step::CreateTemp, copy.path_)) {
                    const std::string copyName = copy.name_;
                    copy.path_.clear();
                    FailCopy(name, role, copyName, Reason(fault->error));
                }
            }
            Created created = CreateNew(copy.path_);
            if (created.result == Creation::Made) {
                file.emplace(std::move(created.file));
                break;
            }
            const std::string copyName = copy.name_;
            copy.path_.clear();
            if (created.result == Creation::Failed) FailCopy(name, role, copyName, created.reason);
            if (attempt + 1 == kNameAttempts) {
                FailCopy(name, role, copyName, "every name tried is taken");
            }
        }
        if (std::string reason = WriteNew(*file, bytes, copy.path_, modeOf); !reason.empty()) {
            Fail(name, std::move(reason));
        }
        return copy;
    }
    NewCopy(NewCopy&& other) noexcept
        : name_(std::move(other.name_)), path_(std::exchange(other.path_, {})) {}
    NewCopy& operator=(NewCopy&&) = delete;
    NewCopy(const NewCopy&) = delete;
    NewCopy& operator=(const NewCopy&) = delete;
    ~NewCopy() {
        if (!path_.empty()) Remove(path_);
    }

    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }
    void Keep() { path_.clear(); }

  private:
    NewCopy() = default;
    std::string name_;
    std::filesystem::path path_;
};

struct Change {
    std::string_view name;
    std::string_view bytes;
    std::string_view tempStem;
    // Where the file lies, when not in the change's folder, and how messages name it then.
    const Folder* in = nullptr;
    std::string_view shown = {};
};

void ReplaceAll(const Folder& common, const std::vector<Change>& changes) {
    const auto folderOf = [&](const Change& change) -> const Folder& {
        return change.in != nullptr ? *change.in : common;
    };
    const auto shownOf = [](const Change& change) {
        return change.shown.empty() ? change.name : change.shown;
    };
    struct Target {
        std::filesystem::path path;
        bool existed;
    };
    std::vector<Target> targets;
    targets.reserve(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const std::string_view name = shownOf(changes[i]);
        std::filesystem::path path = PathOf(folderOf(changes[i]), changes[i].name);
        for (std::size_t j = 0; j < i; ++j) {
            if (targets[j].path == path) Fail(name, "is named twice in one change");
        }
        RejectNonRegular(path, name);
        RefuseUnwritable(path, name);
        std::error_code ec;
        const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
        targets.push_back({std::move(path), existed});
    }

    // Everything that can run out of space or meet a bad disk happens before the first file
    // changes: the new files, and copies of the old ones that a failed rename would put back.
    // The last file needs none: no rename follows it. (A link among them comes back as a plain
    // file holding what the link led to.)
    std::vector<NewCopy> fresh;
    fresh.reserve(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        fresh.push_back(NewCopy::Write(folderOf(changes[i]), changes[i].tempStem,
                                       shownOf(changes[i]), "temporary copy", changes[i].bytes,
                                       targets[i].path));
    }
    std::vector<std::optional<NewCopy>> old(changes.size());
    for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
        if (!targets[i].existed) continue;
        old[i].emplace(NewCopy::Write(folderOf(changes[i]), std::string(changes[i].name) + ".old",
                                      shownOf(changes[i]), "copy of the old file",
                                      ReadFileBytes(folderOf(changes[i]), changes[i].name),
                                      targets[i].path));
    }

    for (std::size_t i = 0; i < changes.size(); ++i) {
        std::string reason;
        if (const auto fault = faults::Check(faults::Step::Rename, targets[i].path)) {
            reason = Reason(fault->error);
        } else {
            reason = MoveOver(fresh[i].path(), targets[i].path);
        }
        if (reason.empty()) {
            fresh[i].Keep();
            continue;
        }
        // Put back what was renamed before, last first.
        for (std::size_t j = i; j-- > 0;) {
            std::string undone;
            if (const auto fault = faults::Check(faults::Step::Restore, targets[j].path)) {
                undone = Reason(fault->error);
            } else {
                undone = targets[j].existed ? MoveOver(old[j]->path(), targets[j].path)
                                            : Remove(targets[j].path);
            }
            if (targets[j].existed) old[j]->Keep();
            if (undone.empty()) continue;
            reason += "; " + std::string(shownOf(changes[j])) +
                      (targets[j].existed
                           ? " stays changed, and its old bytes are kept in " + old[j]->name()
                           : " stays, as it could not be removed again") +
                      " (" + undone + ")";
        }
        Fail(shownOf(changes[i]), std::move(reason));
    }
    std::vector<const Folder*> synced;
    for (const Change& change : changes) {
        const Folder& folder = folderOf(change);
        if (std::none_of(synced.begin(), synced.end(),
                         [&](const Folder* done) { return *done == folder; })) {
            SyncRenames(folder);
            synced.push_back(&folder);
        }
    }
}

}  // namespace

std::string ReadFileOrNothing(const Folder& folder, std::string_view name) {
    RejectNonRegular(PathOf(folder, name), name);
    if (!FileExists(folder, name)) return {};
    return ReadFileBytes(folder, name);
}

void ReplaceFiles(const Folder& folder, const std::vector<FileReplacement>& files) {
    std::vector<std::string> stems;
    for (const FileReplacement& file : files) {
        stems.push_back(file.tempStem.empty() ? file.name + ".tmp" : file.tempStem);
    }
    std::vector<Change> changes;
    for (std::size_t i = 0; i < files.size(); ++i) {
        changes.push_back({files[i].name, files[i].bytes, stems[i]});
    }
    ReplaceAll(folder, changes);
}

void ReplaceFile(const Folder& folder, std::string_view name, std::string_view bytes,
                 std::string_view tempStem) {
    ReplaceAll(folder, {{name, bytes, tempStem}});
}

namespace {

// The names of a path below a folder ("manifests/w/Widget"), each checked as a file name.
std::vector<std::string_view> NamesOf(std::string_view path) {
    std::vector<std::string_view> names;
    for (std::size_t at = 0;;) {
        const std::size_t slash = path.find('/', at);
        names.push_back(path.substr(at, slash - at));
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return names;
}

// The folders a change below a folder makes, removed again (deepest first) unless it is done.
class MadeFolders {
  public:
    MadeFolders() = default;
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    ~MadeFolders() {
        for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
            std::error_code ec;
            std::filesystem::remove(*made, ec);  // only while empty: nothing else is lost
        }
    }
    // The folder at `path` (named `shown` in messages): there already, or made now. A link or
    // anything but a folder under the name is refused: nothing is written through a link.
    void Ensure(const std::filesystem::path& path, std::string_view shown) {
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(path, ec);
        if (status.type() == std::filesystem::file_type::symlink) {
            Fail(shown, "is a link, and Pregonix writes no file through a link");
        }
        if (status.type() == std::filesystem::file_type::directory) return;
        if (status.type() != std::filesystem::file_type::not_found) Fail(shown, "is not a folder");
        if (!std::filesystem::create_directory(path, ec) || ec) {
            Fail(shown,
                 "cannot be created (" + (ec ? ec.message() : std::string("it exists")) + ")");
        }
        made_.push_back(path);
    }
    void Keep() { made_.clear(); }

  private:
    std::vector<std::filesystem::path> made_;
};

}  // namespace

std::vector<std::string> ExistingBelow(const Folder& root, const std::vector<std::string>& paths) {
    std::vector<std::string> existing;
    for (const std::string& path : paths) {
        std::filesystem::path at = root;
        for (const std::string_view name : NamesOf(path)) at = PathOf(at, name);
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(at, ec))) {
            existing.push_back(path);
        }
    }
    return existing;
}

void ReplaceFilesBelow(const Folder& root, const std::vector<FileReplacement>& files) {
    MadeFolders made;
    // The folder named is the user's own: its missing parents are made, as they would be by
    // hand, and removed again with it should the change fail.
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = root; !at.empty() && !std::filesystem::exists(at);
         at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        made.Ensure(*folder, folder->string());
    }
    std::vector<Folder> folders;
    folders.reserve(files.size());
    std::vector<std::string> names;
    std::vector<std::string> stems;
    for (const FileReplacement& file : files) {
        const std::vector<std::string_view> parts = NamesOf(file.name);
        Folder folder = root;
        std::string shown;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            shown += std::string(parts[i]);
            folder = PathOf(folder, parts[i]);
            made.Ensure(folder, shown);
            shown += "/";
        }
        folders.push_back(std::move(folder));
        names.emplace_back(parts.back());
        stems.push_back(file.tempStem.empty() ? names.back() + ".tmp" : file.tempStem);
    }
    std::vector<Change> changes;
    for (std::size_t i = 0; i < files.size(); ++i) {
        changes.push_back({names[i], files[i].bytes, stems[i], &folders[i], files[i].name});
    }
    ReplaceAll(root, changes);
    made.Keep();
}

namespace {

// The folder and the Windows-1252 name of a path the user gave.
std::pair<Folder, std::string> FolderAndName(const std::filesystem::path& path) {
    const Folder folder = path.has_parent_path() ? path.parent_path() : Folder(".");
    auto name = SpelledName(path.filename());
    if (!name) Fail(path.string(), "its name cannot be spelled in Windows-1252");
    return {folder, std::move(*name)};
}

}  // namespace

std::uint64_t OutsideFileLength(const std::filesystem::path& path) {
    const auto [folder, name] = FolderAndName(path);
    return FileLength(folder, name);
}

std::string ReadOutsideFile(const std::filesystem::path& path, std::uint64_t limit) {
    const auto [folder, name] = FolderAndName(path);
    const std::uint64_t length = FileLength(folder, name);
    std::string bytes = length > limit ? std::string() : ReadFileBytes(folder, name);
    // It may have grown since its length was taken.
    const std::uint64_t size = std::max<std::uint64_t>(length, bytes.size());
    if (size > limit) {
        Fail(name, "is too large (" + std::to_string(size) + " bytes; at most " +
                       std::to_string(limit) + ")");
    }
    return bytes;
}

void ReadOutsideFileInBlocks(const std::filesystem::path& path, std::size_t block,
                             const std::function<void(std::string_view)>& take) {
    const auto [folder, name] = FolderAndName(path);
    const File file = OpenForReading(PathOf(folder, name), name);
    std::string buffer(std::max<std::size_t>(block, 1), '\0');
    while (const std::size_t got = ReadSome(file, name, buffer.data(), buffer.size())) {
        take(std::string_view(buffer.data(), got));
    }
}

void ReplaceOutsideFile(const std::filesystem::path& path, std::string_view bytes) {
    const auto [folder, name] = FolderAndName(path);
    ReplaceFile(folder, name, bytes);
}

}  // namespace pregonix::store