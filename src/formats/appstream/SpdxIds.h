#pragma once

#include <string_view>

// Whether a word of a licence expression is on the SPDX License List, as the AppStream
// validator knows it (exact letter case).
namespace pregonix::appstream {

bool IsSpdxLicenseId(std::string_view id);
bool IsSpdxExceptionId(std::string_view id);

}  // namespace pregonix::appstream
