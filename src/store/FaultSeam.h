#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

namespace pregonix::store::faults {

// The steps of the file-writing helper at which tests can make the operating system fail.
// CreateTemp, Write and Flush are those of every temporary copy, the new files' and the copies
// kept of the old ones; Rename puts a new file in place; Restore puts an old file back (or
// removes a new one) after a later rename of the same change failed.
enum class Step { CreateTemp, Write, Flush, Rename, Append, Restore };
inline constexpr std::size_t kStepCount = 6;

struct Injection {
    int error = 0;                // errno to report, e.g. ENOSPC or EIO
    std::size_t bytesBefore = 0;  // for Write/Append: bytes that still reach the file (short write)
};

// Called before every step; returning an injection makes that step fail. Only tests set it.
using Hook = std::function<std::optional<Injection>(Step, const std::filesystem::path&)>;
void SetHook(Hook hook);
void ClearHook();

// For the helper itself.
std::optional<Injection> Check(Step step, const std::filesystem::path& file);

}  // namespace pregonix::store::faults
