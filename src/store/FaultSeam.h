#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

namespace pregonix::store::faults {

// The steps of the file-writing helper at which tests can make the operating system fail.
enum class Step { CreateTemp, Write, Flush, Rename, Append };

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
