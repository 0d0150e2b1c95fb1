#pragma once

#include <string>
#include <vector>

namespace pregonix::app {

// The order people expect of a sorted list: letter case ignored first, then by bytes, so that
// it does not depend on the locale.
std::vector<std::string> InDisplayOrder(std::vector<std::string> lines);

}  // namespace pregonix::app
