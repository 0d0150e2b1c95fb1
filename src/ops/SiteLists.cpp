/*
 * Gives the fixed word and the history letter that stand for a site list.
 */
#include "ops/SiteLists.h"

namespace pregonix::app {

std::string_view SiteListWord(SiteList list) {
    return list == SiteList::Web ? "web" : "mail";
}

std::string_view SiteListLetter(SiteList list) {
    return list == SiteList::Web ? "W" : "M";
}

}  // namespace pregonix::app
