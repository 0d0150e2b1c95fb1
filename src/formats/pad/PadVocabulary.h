#pragma once

#include <cstddef>

#include "formats/pad/PadRules.h"

// The format's long word lists, which the rules table names.
namespace pregonix::pad::rules {

// The currency codes of Program_Cost_Other_Code.
Words Currencies();
// The language names of Program_Language.
Words Languages();
// The Class::Subclass names of Program_Category_Class.
Words Categories();
// The operating system names of Program_OS_Support: PAD 3.11 knows the first kOsIn311, and 4.0
// added the rest.
Words OperatingSystems();
inline constexpr std::size_t kOsIn311 = 33;

}  // namespace pregonix::pad::rules
