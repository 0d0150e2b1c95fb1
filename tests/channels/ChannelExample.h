/*
 * Builds one complete release record in memory and reads expected files from disk as raw bytes, so
 * that tests can compare what a channel writes with a stored file. A call to NorthwindWidget
 * returns a new record by value, so a test may spoil its own without affecting another test. The
 * description is a constant of its own, which lets a test compare text read back from a file with
 * the very text that went in. ReadFixture needs the build to define PREGONIX_CHANNEL_FIXTURES as
 * the fixture folder.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/channel/ReleaseRecord.h"

// The worked example every channel's tests start from: Northwind Software's Widget 1.3, with
// two Inno Setup installers. Its texts are UTF-8 with the record's CR LF line ends.
namespace pregonix::channel::testing {

// Holds plain paragraphs, a "- " list, double quotes and an ampersand, so both the splitting into
// paragraphs and the escaping are put to use. A change here has to be made in the stored golden
// files too.
inline constexpr const char* kWidgetDescription =
    "Widget keeps the files on your PC in order. Drag files into one small window, give them "
    "tags such as \"invoices\" or \"holiday 2024\", and find them again in seconds by name, tag "
    "or date.\r\n"
    "\r\n"
    "Main features:\r\n"
    "- Tags for any file or folder, with colours\r\n"
    "- Search as you type, by name, tag or date\r\n"
    "- Works on local folders and network drives\r\n"
    "\r\n"
    "Widget 1.3 is shareware: try it free for 30 days, then buy a licence for $19.95 & keep your "
    "tags.";

inline ReleaseRecord NorthwindWidget() {
    ReleaseRecord record;
    record.name = "Widget";
    record.version = "1.3";
    record.file = "widget13-x64.exe";
    record.release = "2024-05-14";
    record.replaces = "widget12-x64.exe";
    // The three sizes agree: 2457600 / 1024 is 2400 KB, and 2400 / 1024 is 2.34375, written as
    // 2.34 MB.
    record.bytes = "2457600";
    record.kb = "2400";
    record.mb = "2.34";
    record.type = "Shareware";
    record.cost = "19.95";
    record.platform = "Win10, Win11";
    record.category = "System Utilities::File & Disk Management";
    record.keywords = "file organizer, tags, file search, desktop";
    record.requirements = "50 MB free disk space";
    record.primaryUrl = "https://northwind.example/download/widget13-x64.exe";
    record.secondaryUrl = "https://mirror.northwind.example/widget13-x64.exe";
    record.infoUrl = "https://northwind.example/widget/";
    record.padHtmlUrl = "https://northwind.example/widget/";
    record.screenshotUrl = "https://northwind.example/widget/main-window.png";
    record.padXmlUrl = "https://northwind.example/widget/widget.xml";
    record.desc45 = "Sort, tag and find your files";
    record.desc80 = "Widget sorts, tags and finds your files from one small, fast window.";
    record.desc250 =
        "Widget keeps the files on your PC in order: drag them into one small window, give them "
        "tags, and find them again in seconds by name, tag or date.";
    record.desc2000 = kWidgetDescription;
    // Designated initialisers must keep the order in which CompanyFacts declares its members.
    record.company = CompanyFacts{
        .name = "Northwind Software",
        .address1 = "12 Harbour Road",
        .address2 = "Springfield",
        .phone = "+1 555 0100",
        .fax = "",
        .homepage = "https://northwind.example/",
        .contact = "Jane Doe",
        .email = "sales@northwind.example",
    };
    ReleaseFacts& facts = record.facts;
    facts.appId = "example.northwind.Widget";
    facts.packageId = "Northwind.Widget";
    facts.locale = "en-US";
    facts.licenseUrl = "https://northwind.example/widget/license.html";
    facts.copyright = "Copyright (c) 2024 Northwind Software";
    facts.supportUrl = "https://northwind.example/support/";
    facts.privacyUrl = "https://northwind.example/privacy/";
    facts.iconUrl = "https://northwind.example/widget/icon-128.png";
    facts.releaseNotes = "Adds coloured tags and a search index that is twice as fast.";
    facts.releaseNotesUrl = "https://northwind.example/widget/changes.html#v1.3";
    facts.installers = {
        Installer{"https://northwind.example/download/widget13-x64.exe", "x64", "inno",
                  "d3996d4e4e9ac6fd612d52343d34d95d264d2baa77212cab1bc5a87ebff1b759", "",
                  "machine"},
        Installer{"https://northwind.example/download/widget13-x86.exe", "x86", "inno",
                  "3d563c55fdcfdee53ebc60501f0c6bf1068a7e9bd82a5a1c1f312f5791ddc790", "",
                  "machine"},
    };
    // Comes after the notes are filled, because the entry takes them from facts. A test that
    // empties the notes has to empty both places.
    record.releases = {PastRelease{"1.3", "2024-05-14", facts.releaseNotes, facts.releaseNotesUrl}};
    // A set day in place of the clock, so that results do not depend on when the tests run.
    record.today = "2026-12-25";
    return record;
}

// A file of tests/channels/fixtures, whole.
inline std::string ReadFixture(const std::string& relative) {
    // Binary mode keeps CR LF as it is on Windows; text mode would change the bytes being
    // compared.
    std::ifstream in(std::filesystem::path(PREGONIX_CHANNEL_FIXTURES) / relative, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened gives an empty string and no error, so it shows up as a failed
    // comparison in the caller.
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace pregonix::channel::testing
