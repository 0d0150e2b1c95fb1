#pragma once

#include <string>
#include <vector>

#include "formats/channel/ReleaseFacts.h"

// Everything a channel is made from: one version's program fields, the company, the release
// facts and the program's earlier releases. Every text is UTF-8 as the record holds it
// (decoded from Windows-1252, CR LF kept); a field that still holds its form's initial text is
// empty here, because it is no fact of the program.
namespace pregonix::channel {

struct CompanyFacts {
    std::string name;
    std::string address1;
    std::string address2;
    std::string phone;
    std::string fax;
    std::string homepage;
    std::string contact;
    std::string email;
};

// A version of the program with a release date, for the channels' release lists.
struct PastRelease {
    std::string version;
    std::string date;  // as the record holds it
    std::string notes;
    std::string notesUrl;
};

struct ReleaseRecord {
    std::string name;
    std::string version;
    std::string file;
    std::string release;  // the release date, YYYY-MM-DD
    std::string replaces;
    std::string bytes;
    std::string kb;
    std::string mb;
    std::string type;  // Freeware, Shareware, ...
    std::string cost;
    std::string platform;
    std::string category;
    std::string keywords;
    std::string requirements;
    std::string primaryUrl;
    std::string secondaryUrl;
    std::string infoUrl;
    std::string screenshotUrl;
    std::string padHtmlUrl;
    std::string padXmlUrl;
    std::string desc45;
    std::string desc80;
    std::string desc250;
    std::string desc450;
    std::string desc2000;
    CompanyFacts company;
    ReleaseFacts facts;
    // Every version of the program with a release date, this one included, newest first.
    std::vector<PastRelease> releases;
    // The PAD file written from the same record (the web page's neighbour).
    std::string padFile;
    // Today, YYYY-MM-DD: a release date after it is a warning.
    std::string today;
};

}  // namespace pregonix::channel
