// Site lists: 200-byte records of address and name, and the one-line form a list shows.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "FaultInjection.h"
#include "StoreTesting.h"
#include "TempFolder.h"
#include "store/FileError.h"
#include "store/SiteList.h"

namespace pregonix::store {
namespace {

using testing::Hex;
using testing::Padded;
using testing::ScopedFault;
using testing::TempFolder;

// One record as it must stand on disk.
std::string Rec(std::string_view tech, std::string_view nick) {
    // Address in bytes 0 to 99, name in bytes 100 to 199, with no separator or length between
    // them. Record n, counted from 0, therefore starts at byte 200 * n.
    return Padded(tech, 100) + Padded(nick, 100);
}

// A list is its records end to end, with no header and no count, so the number of sites follows
// from the file size alone.
std::string Recs(const std::vector<SiteRecord>& sites) {
    std::string bytes;
    for (const auto& s : sites) bytes += Rec(s.tech, s.nick);
    return bytes;
}

// The addresses differ from each other and have no blanks around them, which lets tests pick a
// record by its address and compare the stored text directly.
const std::vector<SiteRecord> kThree = {
    {"http://one.example/submit", "One"},
    {"http://two.example/add", "Two"},
    {"files@three.example", "Three List"},
};

// Reading creates nothing; the first change makes the file.
TEST(SiteList, AMissingListReadsEmptyAndIsMadeByTheFirstChange) {
    const TempFolder folder;
    EXPECT_TRUE(ReadSites(folder.path(), "mail").empty());
    EXPECT_EQ(ReadSiteListBytes(folder.path(), "mail"), "");
    EXPECT_EQ(folder.Listing(), "");
    // Nothing matches "x", yet the list is still written: a delete without a match is a rewrite of
    // what was read, here of no records.
    DeleteSite(folder.path(), "mail", "x");
    EXPECT_EQ(folder.Listing(), "mail.lst\n");
    EXPECT_EQ(folder.Read("mail.lst"), "");
}

TEST(SiteList, ReadingTrimsBothFieldsInFileOrder) {
    const TempFolder folder;
    // The third record has a blank address. It is still returned, so a blank field neither ends
    // the list nor hides its record.
    folder.Write("web.lst", Rec("  http://b.example ", " B ") + Rec("a@a.example", "") +
                                Rec("", "No address"));
    const std::vector<SiteRecord> expected = {
        {"http://b.example", "B"}, {"a@a.example", ""}, {"", "No address"}};
    EXPECT_EQ(ReadSites(folder.path(), "web"), expected);
}

TEST(SiteList, ATrailingPieceIsNeverARecord) {
    const TempFolder folder;
    // Two records and the piece make 450 bytes. 450 / 200 leaves two whole records, and the 50
    // bytes over are ignored by reading and dropped by each kind of change below.
    const std::string two = Recs({kThree[0], kThree[1]});
    const std::string piece(50, 'p');

    folder.Write("web.lst", two + piece);
    EXPECT_EQ(ReadSites(folder.path(), "web").size(), 2u);

    AddSite(folder.path(), "web", {"new", "New"});  // record 3, over the piece
    // The new record must start at byte 400, where the piece began. Written at byte 450 it would
    // be out of step with the 200-byte grid, and reading would take the piece as the start of its
    // address.
    EXPECT_EQ(Hex(folder.Read("web.lst")), Hex(two + Rec("new", "New")));

    folder.Write("web.lst", two + piece);
    ReplaceSite(folder.path(), "web", "no such site", {"new", "New"});
    EXPECT_EQ(Hex(folder.Read("web.lst")), Hex(two + Rec("new", "New")));

    folder.Write("web.lst", two + Rec("p", "p").substr(0, 50));  // a piece that would match
    // The piece starts with the very address asked for, but it is no record, so the new site is
    // added as record 3 just as when nothing matches.
    ReplaceSite(folder.path(), "web", "p", {"new", "New"});
    EXPECT_EQ(Hex(folder.Read("web.lst")), Hex(two + Rec("new", "New")));

    folder.Write("web.lst", two + piece);
    DeleteSite(folder.path(), "web", "no such site");  // the piece is left out
    EXPECT_EQ(Hex(folder.Read("web.lst")), Hex(two));
}

TEST(SiteList, AddWritesTheRecordAfterTheLast) {
    const TempFolder folder;
    AddSite(folder.path(), "web", {"http://one.example/submit", "One"});
    EXPECT_EQ(Hex(folder.Read("web.lst")), Hex(Rec("http://one.example/submit", "One")));

    folder.Write("mail.lst", Recs(kThree));
    AddSite(folder.path(), "mail", {"  x@four.example  ", "  Four  "});
    const std::string bytes = folder.Read("mail.lst");
    // Three records of 200 bytes and the new one. The first 600 bytes are compared apart from the
    // last 200 to show that an add leaves the earlier records byte for byte as they were.
    ASSERT_EQ(bytes.size(), 800u);
    EXPECT_EQ(Hex(bytes.substr(0, 600)), Hex(Recs(kThree)));
    EXPECT_EQ(Hex(bytes.substr(600, 200)), Hex(Rec("x@four.example", "Four")));
    EXPECT_EQ(folder.Listing(), "mail.lst\nweb.lst\n");
}

TEST(SiteList, LongTextsAreCutTo100Characters) {
    const TempFolder folder;
    std::string address;
    for (int i = 0; i < 12; ++i) address += "0123456789";  // 120 characters
    AddSite(folder.path(), "web", {address, std::string(130, 'n')});
    // Both fields are full, so address and name touch without a blank or a terminating zero
    // between them. Only the fixed boundary at byte 100 lets ReadSites part them again.
    EXPECT_EQ(Hex(folder.Read("web.lst")), Hex(address.substr(0, 100) + std::string(100, 'n')));
    const auto sites = ReadSites(folder.path(), "web");
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0].tech, address.substr(0, 100));
    EXPECT_EQ(sites[0].nick, std::string(100, 'n'));
    // Trimmed first, then cut: leading spaces do not eat into the 100.
    EXPECT_EQ(EncodeSiteRecord({"   " + address, ""}).substr(0, 100), address.substr(0, 100));
}

// Replace ignores letter case and changes one record at most, while DeleteSite, tested below,
// compares case exactly and removes each match. An address can therefore be found by one and not
// by the other.
TEST(SiteList, ReplaceTakesTheFirstMatchWhateverTheLetterCase) {
    const std::vector<SiteRecord> stored = {
        {"http://Case.example/", "First"},
        {"http://other.example/", "Other"},
        {"HTTP://CASE.EXAMPLE/", "Second"},
    };
    struct Case {
        const char* what;
        std::string oldTech;
        std::vector<SiteRecord> after;
    };
    const SiteRecord edited{"http://edited.example/", "Edited"};
    // stored[0] and stored[2] differ only in letter case, so replace cannot reach the second of
    // them: even its exact spelling stops at stored[0]. Each expected list holds whole records,
    // since both address and name are replaced.
    const Case cases[] = {
        {"case and surrounding spaces ignored",
         "  http://case.EXAMPLE/  ",
         {edited, stored[1], stored[2]}},
        {"aimed at the second of two, takes the first",
         "HTTP://CASE.EXAMPLE/",
         {edited, stored[1], stored[2]}},
        {"a match in the middle keeps its place",
         "http://OTHER.example/",
         {stored[0], edited, stored[2]}},
        {"no match adds after the last",
         "http://none.example/",
         {stored[0], stored[1], stored[2], edited}},
        {"an empty address matches no address", "", {stored[0], stored[1], stored[2], edited}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        folder.Write("web.lst", Recs(stored));
        ReplaceSite(folder.path(), "web", c.oldTech, edited);
        EXPECT_EQ(Hex(folder.Read("web.lst")), Hex(Recs(c.after)));
        EXPECT_EQ(folder.Listing(), "web.lst\n");
    }
    const TempFolder folder;
    ReplaceSite(folder.path(), "mail", "x", edited);  // an empty list: record 1
    EXPECT_EQ(Hex(folder.Read("mail.lst")), Hex(Recs({edited})));
}

TEST(SiteList, DeleteRemovesEveryExactMatchAndKeepsTheOrder) {
    const std::vector<SiteRecord> stored = {
        {"http://dup.example/", "Dup 1"},
        {"http://keep.example/", "Keep"},
        {"http://dup.example/", "Dup 2"},
        {"HTTP://DUP.EXAMPLE/", "Other case"},
        {"", "No address"},
    };
    struct Case {
        const char* what;
        std::string oldTech;
        std::vector<SiteRecord> after;
    };
    const Case cases[] = {
        {"both duplicates", "http://dup.example/", {stored[1], stored[3], stored[4]}},
        {"trimmed, letter case counts",
         "  HTTP://DUP.EXAMPLE/ ",
         {stored[0], stored[1], stored[2], stored[4]}},
        {"no match rewrites the same records", "http://none.example/", stored},
        {"the empty address", "   ", {stored[0], stored[1], stored[2], stored[3]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        folder.Write("web.lst", Recs(stored));
        DeleteSite(folder.path(), "web", c.oldTech);
        EXPECT_EQ(Hex(folder.Read("web.lst")), Hex(Recs(c.after)));
        EXPECT_EQ(folder.Listing(), "web.lst\n");  // no web.tmp
    }
    const TempFolder folder;
    folder.Write("web.lst", Rec("only", "One"));
    // Another program's file, or one an earlier run left: not ours to empty or remove.
    folder.Write("web.tmp", "left from an earlier run");
    DeleteSite(folder.path(), "web", "only");
    // Deleting the last record leaves a list of zero bytes, not a missing file.
    EXPECT_EQ(folder.Read("web.lst"), "");
    EXPECT_EQ(folder.Read("web.tmp"), "left from an earlier run");
    EXPECT_EQ(folder.Listing(), "web.lst\nweb.tmp\n");
}

TEST(SiteList, AFailedRewriteLeavesTheListAsItWas) {
    struct Case {
        const char* what;
        faults::Step step;
        faults::Injection fault;
    };
    // The rows follow the order of a rewrite: create the temporary file, write it, flush it,
    // rename it over the list. Until the rename succeeds web.lst has not been touched, which is
    // why each failure can leave it whole. The delete keeps two records, 400 bytes, so 250 lies
    // inside the second of them.
    const Case cases[] = {
        {"creating web.tmp", faults::Step::CreateTemp, {EACCES, 0}},
        {"writing it", faults::Step::Write, {ENOSPC, 0}},
        {"a short write", faults::Step::Write, {ENOSPC, 250}},
        {"flushing it", faults::Step::Flush, {EIO, 0}},
        {"renaming it to web.lst", faults::Step::Rename, {EBUSY, 0}},
    };
    const std::string stored = Recs(kThree);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        folder.Write("web.lst", stored);
        {
            // The 0 aims at the first time the step is reached. The fault lasts as long as this
            // object, so the braces end it before the folder is read back.
            const ScopedFault fault(c.step, 0, c.fault);
            try {
                DeleteSite(folder.path(), "web", kThree[1].tech);
                ADD_FAILURE() << "no error";
            } catch (const FileError& error) {
                EXPECT_EQ(error.file(), "web.lst");  // named as the user knows it
            }
            // Shows that the error came from the injected step and not from some other cause that
            // would also throw.
            EXPECT_TRUE(fault.Fired());
        }
        EXPECT_EQ(Hex(folder.Read("web.lst")), Hex(stored));
        // The listing shows that the half-made temporary file was removed as well, whichever step
        // failed.
        EXPECT_EQ(folder.Listing(), "web.lst\n");
        {
            // Add and replace have to meet the same faults at the same steps, so they too go
            // through a temporary file and a rename and do not write into web.lst in place. Each
            // call gets a new fault, as each is to fail at its own first step.
            const ScopedFault fault(c.step, 0, c.fault);
            EXPECT_THROW(AddSite(folder.path(), "web", {"x", "y"}), FileError);
        }
        {
            const ScopedFault fault(c.step, 0, c.fault);
            EXPECT_THROW(ReplaceSite(folder.path(), "web", kThree[0].tech, {"x", "y"}), FileError);
        }
        EXPECT_EQ(Hex(folder.Read("web.lst")), Hex(stored));
        EXPECT_EQ(folder.Listing(), "web.lst\n");
    }
}

TEST(SiteList, ADirectoryNamedLikeTheTemporaryFileDoesNotStopTheDelete) {
    const TempFolder folder;
    folder.Write("web.lst", Recs(kThree));
    // A directory cannot be opened for writing as a file, so the rewrite has to find another name
    // for its temporary file and must leave the directory where it is.
    std::filesystem::create_directory(folder.path() / "web.tmp");
    DeleteSite(folder.path(), "web", kThree[0].tech);
    EXPECT_EQ(Hex(folder.Read("web.lst")), Hex(Recs({kThree[1], kThree[2]})));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "web.tmp"));
}

// Both fields are trimmed, then joined by blank, degree sign (\xB0 in Windows-1252), blank. The
// three bytes are there even when a field is empty, so a joined line always holds a degree sign
// for SplitSite to find.
TEST(SiteList, JoinPutsTheDegreeSignBetween) {
    struct Case {
        SiteRecord site;
        std::string line;
    };
    const Case cases[] = {
        {{"http://a.example/", "A Site"}, "http://a.example/ \xB0 A Site"},
        {{"  x@y.example ", "  Spaced  "}, "x@y.example \xB0 Spaced"},
        {{"x@y.example", ""}, "x@y.example \xB0 "},
        {{"", "No address"}, " \xB0 No address"},
        {{"", ""}, " \xB0 "},
    };
    for (const Case& c : cases) {
        // Compared as hex because \xB0 alone is not valid UTF-8 and would print badly in a failure
        // message.
        EXPECT_EQ(Hex(JoinSite(c.site)), Hex(c.line));
    }
}

TEST(SiteList, SplitTakesEverythingBeforeTheFirstDegreeSign) {
    const std::string x103(103, 'x');
    const std::string a100(100, 'a');
    struct Case {
        const char* what;
        std::string whole;
        // SplitSite also changes its first argument: the whole line comes back trimmed, and the
        // two parts are taken from that trimmed text.
        std::string trimmed, tech, nick;
    };
    // The sign is looked for in the first 103 characters. A 100-character address and a blank put
    // it at 102, within reach. When none is found there, the first 103 become the address, the
    // 104th is dropped whatever it is, and the rest is the name: x103 + "! yy zz" loses the "!".
    // Some literals are broken after \xB0 because a hex escape takes in each hex digit that
    // follows, and "cd" would become part of it.
    const Case cases[] = {
        {"a joined line", "http://a.example/ \xB0 A Site", "http://a.example/ \xB0 A Site",
         "http://a.example/ ", "A Site"},
        {"an empty name", "x@y.example \xB0 ", "x@y.example \xB0", "x@y.example ", ""},
        {"an empty address", " \xB0 Name", "\xB0 Name", "", "Name"},
        {"a 100-character address", a100 + " \xB0 N", a100 + " \xB0 N", a100 + " ", "N"},
        {"several degree signs", "a \xB0 b \xB0 c", "a \xB0 b \xB0 c", "a ", "b \xB0 c"},
        {"a degree sign in the address",
         "ab\xB0"
         "cd \xB0 Name",
         "ab\xB0"
         "cd \xB0 Name",
         "ab", "cd \xB0 Name"},
        {"110 characters, no degree sign", x103 + "! yy zz", x103 + "! yy zz", x103, "yy zz"},
        {"104 characters, no degree sign", x103 + "!", x103 + "!", x103, ""},
        {"a degree sign at 104 is lost",
         x103 + "\xB0"
                "nick",
         x103 + "\xB0"
                "nick",
         x103, "nick"},
        {"a short text without one", "  plain  ", "plain", "plain", ""},
        {"only spaces", "    ", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string whole = c.whole;
        // Old values go in so that a case expecting an empty part fails if SplitSite leaves that
        // part unset.
        std::string tech = "old tech";
        std::string nick = "old nick";
        SplitSite(whole, tech, nick);
        EXPECT_EQ(Hex(whole), Hex(c.trimmed));
        EXPECT_EQ(Hex(tech), Hex(c.tech));
        EXPECT_EQ(Hex(nick), Hex(c.nick));
    }
}

TEST(SiteList, SplitUndoesJoin) {
    for (const SiteRecord& site : kThree) {
        std::string whole = JoinSite(site);
        std::string tech, nick;
        SplitSite(whole, tech, nick);
        // The address keeps the blank that JoinSite put before the degree sign, so it is not equal
        // to the original until trimmed. Storing it through AddSite trims it.
        EXPECT_EQ(tech, site.tech + " ");
        EXPECT_EQ(nick, site.nick);
    }
}

}  // namespace
}  // namespace pregonix::store
