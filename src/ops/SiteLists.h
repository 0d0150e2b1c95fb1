#pragma once

#include <string_view>

namespace pregonix::app {

// The two lists of target sites: sites with a web form, and sites taking e-mail.
enum class SiteList { Web, Mail };

// The word the list's files are named by ("web": web.lst) and that texts show.
std::string_view SiteListWord(SiteList list);
// The letter a history line records the list by: "W" or "M".
std::string_view SiteListLetter(SiteList list);

}  // namespace pregonix::app
