// The release channels of a version without a window: the record a channel is made from, the
// files written all or nothing, channel files recognised, checked and read back into fields.
// The channels here are fakes that show what the operations do with a channel's answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NorthwindFolder.h"
#include "TempFolder.h"
#include "ops/ChannelOperations.h"
#include "ops/CompanyOperations.h"
#include "ops/ProgramOperations.h"
#include "store/FileError.h"

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;
using app::Field;
using app::FieldTexts;
using app::ImportProblemKind;
using channel::Finding;
using channel::Level;

// Reads in binary mode so that line ends and bytes above 0x7F are compared as they lie on disk. A
// file that can't be opened gives an empty string, so a comparison with real text fails instead of
// throwing.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts from the initial texts, so a field not set here, the keywords among them, still holds the
// form's initial text when it is saved. An empty release is how a test makes a version that is not
// released.
void SaveVersion(const fs::path& folder, const std::string& name, const std::string& version,
                 const std::string& release) {
    FieldTexts texts = app::InitialFieldTexts();
    texts[Field::appName] = name;
    texts[Field::appVer] = version;
    texts[Field::appRelease] = release;
    // The texts are in the Windows code page, where \x80 is the euro sign; the record test expects
    // it back as U+20AC. The space after it matters, since a hex escape takes in each hex digit
    // that follows it.
    texts[Field::app250] = "Keeps files in order \x80 5.";
    texts[Field::app2000] = "Line one\r\nLine two";
    app::SaveProgram(folder, store::EmptyProgramRecord(), texts);
}

// A channel that writes what the record names, in a folder of its own, and finds an error when
// the record has no description.
channel::ChannelExport FakeExport(const channel::ReleaseRecord& record) {
    // One file lies in nested folders and one at the top, so the tests see both that missing
    // folders are made and that a plain name lands directly in the target folder.
    channel::ChannelExport made;
    made.files = {{"manifests/w/" + record.name + "/" + record.version + "/app.yaml",
                   "Name: " + record.name + "\n"},
                  {"notes.txt", record.desc2000}};
    // Record() below leaves desc80 empty, so both channels carry this warning in the writing
    // tests. Being a warning, it is reported but does not keep the files from being written.
    if (record.desc80.empty()) {
        made.findings.push_back({Level::Warning, "fake/short", "notes.txt", "fill desc80"});
    }
    if (record.desc250.empty()) {
        made.findings.push_back({Level::Error, "all/description", "notes.txt", "fill desc250"});
    }
    return made;
}
// Puts the number of files into the text, which lets a test read from the finding how many files
// reached the channel. It needs at least one file, because it names the first.
std::vector<Finding> FakeCheck(const channel::ChannelFiles& files) {
    return {{Level::Warning, "fake/files", files.front().path,
             std::to_string(files.size()) + " files"}};
}
// Either the ending or the first bytes are enough. The match is exact in letter case:
// "name:Widget" in b.yaml is taken for its .yaml ending, not for its content.
bool FakeRecognises(std::string_view path, std::string_view bytes) {
    return path.ends_with(".yaml") || bytes.starts_with("Name:");
}
// Each file stands for one field: the text before the first colon is the field's name and the rest
// its value, so "version:1.3" gives version and 1.3. The fact and the finding are added once per
// read, whatever the files say, so a test can follow them through the import.
channel::ChannelRead FakeRead(const channel::ChannelFiles& files) {
    channel::ChannelRead read;
    for (const channel::ChannelFile& file : files) {
        // The path goes into the error text because the import passes that text on; the refusal
        // test expects exactly "f.yaml: malformed".
        if (file.bytes.starts_with("bad")) throw channel::ChannelError(file.path + ": malformed");
        const std::size_t colon = file.bytes.find(':');
        read.fields.emplace_back(file.bytes.substr(0, colon), file.bytes.substr(colon + 1));
    }
    read.facts.appId = "org.example.Widget";
    read.findings.push_back({Level::Warning, "fake/license-not-spdx", files.front().path, "kept"});
    return read;
}
// Judges by the ending alone and leaves the bytes unnamed, but keeps both parameters because the
// channel table calls every recogniser in the same way.
bool OtherRecognises(std::string_view path, std::string_view) {
    return path.ends_with(".html");
}

// Both channels share the exporter and the check, so the same relative paths come out twice and
// only a folder for each channel keeps them apart.
constexpr app::Channel kFake{"fake", FakeExport, FakeCheck, FakeRecognises, FakeRead};
// No reader: this channel can be written, recognised and checked, but an import of its files has
// to be refused.
constexpr app::Channel kOther{"other", FakeExport, FakeCheck, OtherRecognises, nullptr};
// The table holds copies, so a channel found through it has the address of an element here and not
// that of kFake or kOther. Comparisons by pointer must use &kChannels[i].
constexpr app::Channel kChannels[] = {kFake, kOther};

// Five versions are saved and three are listed, newest first: 1.3, 1.2 and 1.1. Version 2.0 drops
// out for want of a release date and Gadget because it is another program, while "widget" counts
// as the same one.
TEST(ReleaseRecord, TakesTheVersionTheCompanyTheFactsAndEveryReleaseOfTheProgram) {
    const TempFolder folder;
    SaveVersion(folder.path(), "Widget", "1.3", "2024-05-14");
    SaveVersion(folder.path(), "widget", "1.1", "2023-02-01");  // letter case as Windows
    SaveVersion(folder.path(), "Widget", "1.2", "2023-11-30");
    SaveVersion(folder.path(), "Widget", "2.0", "");  // not released: not listed
    SaveVersion(folder.path(), "Gadget", "1.0", "2024-06-01");
    // The key "future" is one the facts do not know; the notes beside it must still be read, as
    // the check on releases[1] shows.
    folder.Write("Widget_1.2.release.json", R"({"release-notes": "Fixes.", "future": 1})");
    folder.Write("Widget_1.3.release.json", R"({"app-id": "org.example.Widget"})");
    store::CompanyInfo company = app::CompanyInfoAsStored(folder.path()).info;
    company[0] = "Northwind S\xF6rl";
    app::SaveCompanyInfo(folder.path(), company);

    const channel::ReleaseRecord record =
        app::ReleaseRecordOf(folder.path(), "Widget_1.3._PI", {2026, 12, 5});
    EXPECT_EQ(record.name, "Widget");
    EXPECT_EQ(record.desc250, "Keeps files in order \u20AC 5.");
    EXPECT_EQ(record.desc2000, "Line one\r\nLine two");
    EXPECT_EQ(record.keywords, "") << "the initial text is no keyword";
    EXPECT_EQ(record.infoUrl, "");
    EXPECT_EQ(record.company.name, "Northwind S\u00F6rl");
    EXPECT_EQ(record.company.address1, "") << "company.dat's initial text";
    EXPECT_EQ(record.facts.appId, "org.example.Widget");
    EXPECT_EQ(record.today, "2026-12-05");
    // An assertion that stops the test, because the lines after it index the list and would run
    // past a shorter one.
    ASSERT_EQ(record.releases.size(), 3u);
    EXPECT_EQ(record.releases[0].version, "1.3");
    EXPECT_EQ(record.releases[1].version, "1.2");
    EXPECT_EQ(record.releases[1].notes, "Fixes.");
    EXPECT_EQ(record.releases[2].version, "1.1");
    EXPECT_EQ(record.releases[2].date, "2023-02-01");
    EXPECT_NE(record.padFile.find("<Program_Name>Widget</Program_Name>"), std::string::npos);
    EXPECT_NE(record.padFile.find("Northwind S\u00F6rl"), std::string::npos);

    // The damaged facts belong to 1.2 while the record asked for is that of 1.3. It must fail all
    // the same, since the list of releases takes its notes from each version's own facts file, and
    // the error has to name that file.
    folder.Write("Widget_1.2.release.json", "{not json");
    try {
        app::ReleaseRecordOf(folder.path(), "Widget_1.3._PI", {2026, 12, 5});
        ADD_FAILURE() << "a damaged facts file of an earlier release went unsaid";
    } catch (const store::ContentError& error) {
        EXPECT_EQ(error.file(), "Widget_1.2.release.json");
    }
}

// The worked example through the files of a data folder comes back as the example: the channels
// make the same files from an author's folder as from the record they are tested on.
TEST(ReleaseRecord, TheWorkedExampleComesBackWholeFromItsFolder) {
    const TempFolder folder;
    const std::string file = WriteNorthwindWidget(folder.path());
    channel::ReleaseRecord record = app::ReleaseRecordOf(folder.path(), file, {2026, 12, 25});
    EXPECT_NE(record.padFile.find("<Program_Version>1.3</Program_Version>"), std::string::npos);
    record.padFile.clear();
    const channel::ReleaseRecord example = channel::testing::NorthwindWidget();
    EXPECT_EQ(record.desc2000, example.desc2000);
    EXPECT_EQ(record.facts, example.facts);
    EXPECT_EQ(record.releases.size(), 1u);
    // Ties references, not copies, so both records must live until the comparison is done. A
    // difference only prints false without the field's name; the long description, facts, releases
    // and company are checked apart from it.
    const auto tie = [](const channel::ReleaseRecord& r) {
        return std::tie(r.name, r.version, r.file, r.release, r.replaces, r.bytes, r.kb, r.mb,
                        r.type, r.cost, r.platform, r.category, r.keywords, r.requirements,
                        r.primaryUrl, r.secondaryUrl, r.infoUrl, r.screenshotUrl, r.padHtmlUrl,
                        r.padXmlUrl, r.desc45, r.desc80, r.desc250, r.desc450, r.today);
    };
    EXPECT_TRUE(tie(record) == tie(example));
    EXPECT_EQ(record.company.name, example.company.name);
    EXPECT_EQ(record.company.email, example.company.email);
    EXPECT_EQ(record.company.fax, "");
}

// The one argument decides the outcome: with a text the fake channels pass, with an empty one they
// report an error. desc2000 becomes the content of notes.txt, which is why the tests look for
// "new" there.
channel::ReleaseRecord Record(std::string desc250) {
    channel::ReleaseRecord record;
    record.name = "Widget";
    record.version = "1.3";
    record.desc250 = std::move(desc250);
    record.desc2000 = "new";
    return record;
}

TEST(WriteChannels, WritesEachChannelInItsFolderAndNoneWithAnError) {
    const TempFolder folder;
    const app::Channel* const both[] = {&kFake, &kOther};
    const fs::path out = folder.path() / "release";
    // The first flag allows existing files to be replaced, the second gives each channel a folder
    // of its own. With it set, notes.txt lands in release/fake and release/other; without it,
    // files go straight into the given folder.
    app::ChannelsWritten written = app::WriteChannels(Record("text"), both, out, false, true);
    EXPECT_TRUE(written.refused.empty());
    // Two files from each of two channels.
    EXPECT_EQ(written.written.size(), 4u);
    EXPECT_EQ(Bytes(folder.path() / "release" / "fake" / "notes.txt"), "new");
    EXPECT_TRUE(fs::exists(out / "other" / "manifests" / "w" / "Widget" / "1.3" / "app.yaml"));
    ASSERT_EQ(written.checked.size(), 2u);
    EXPECT_EQ(written.checked[1].channel, "other");
    EXPECT_EQ(written.checked[1].findings.front().rule, "fake/short");

    const fs::path single = folder.path() / "single";
    // An empty desc250 is an error in both channels, so both are refused and even the target
    // folder must not appear.
    written = app::WriteChannels(Record(""), both, single, false, false);
    EXPECT_EQ(written.refused, (std::vector<std::string_view>{"fake", "other"}));
    EXPECT_TRUE(written.written.empty());
    EXPECT_FALSE(fs::exists(single)) << "nothing made for a channel with an error";
    // False means that warnings do not count as faults; the errors found here count either way.
    EXPECT_TRUE(app::FindsFaults(written.checked, false));
}

TEST(WriteChannels, ReplacesAnExistingFileOnlyWhenAsked) {
    const TempFolder folder;
    const app::Channel* const one[] = {&kFake};
    fs::create_directory(folder.path() / "out");
    { std::ofstream(folder.path() / "out" / "notes.txt") << "the author's own"; }
    // Only notes.txt is in the way, yet app.yaml must not be written either. All targets have to
    // be looked at before the first write, or a refused export would leave half a channel behind.
    app::ChannelsWritten written =
        app::WriteChannels(Record("text"), one, folder.path() / "out", false, false);
    EXPECT_EQ(written.existing, (std::vector<std::string>{"notes.txt"}));
    EXPECT_TRUE(written.written.empty());
    EXPECT_EQ(Bytes(folder.path() / "out" / "notes.txt"), "the author's own");
    EXPECT_FALSE(fs::exists(folder.path() / "out" / "manifests")) << "nothing written at all";

    written = app::WriteChannels(Record("text"), one, folder.path() / "out", true, false);
    EXPECT_EQ(written.written.size(), 2u);
    EXPECT_EQ(Bytes(folder.path() / "out" / "notes.txt"), "new");
}

// The channel's name is put in front only where the rule does not already begin with it and a
// slash. "all/url" gets the prefix, "fake/tags" does not, and "faker/x" does, because sharing the
// first letters is not enough.
TEST(ChannelFindings, LinesNameTheChannelUnlessTheRuleDoes) {
    EXPECT_EQ(app::ChannelFindingLine("fake", {Level::Error, "all/url", "a.yaml", "not http"}),
              "fake error all/url a.yaml: not http");
    EXPECT_EQ(app::ChannelFindingLine("fake", {Level::Warning, "fake/tags", "a.yaml", "long"}),
              "warning fake/tags a.yaml: long");
    EXPECT_EQ(app::ChannelFindingLine("fake", {Level::Warning, "faker/x", "a", "b"}),
              "fake warning faker/x a: b");
    const std::vector<app::ChannelFindings> warned = {
        {"fake", {{Level::Warning, "fake/x", "a", "b"}}}};
    EXPECT_FALSE(app::FindsFaults(warned, false));
    EXPECT_TRUE(app::FindsFaults(warned, true));
}

// Follows files through the three steps an author's paths take: read into named groups, shared out
// among the channels, then checked. Each step works on the result of the one before.
TEST(ChannelFiles, AFolderIsReadWholeAndEveryFileIsRecognisedOrRefused) {
    const TempFolder folder;
    fs::create_directories(folder.path() / "m" / "1.3");
    {
        std::ofstream(folder.path() / "m" / "1.3" / "b.yaml") << "name:Widget";
        std::ofstream(folder.path() / "m" / "a.yaml") << "version:1.3";
        std::ofstream(folder.path() / "page.html") << "<html>";
        std::ofstream(folder.path() / "m" / "notes.txt") << "read me";
        std::ofstream(folder.path() / "m" / "1.3" / "widget.xml")
            << "<?xml version=\"1.0\"?><XML_DIZ_INFO><Program_Info><Program_Name>Widget"
               "</Program_Name></Program_Info></XML_DIZ_INFO>";
    }
#ifndef _WIN32
    // The link's name ends in .yaml, so if it were followed it would show as a fifth file and the
    // fake channel would take it.
    fs::create_symlink("/etc/passwd", folder.path() / "m" / "linked.yaml");
#endif
    const std::vector<app::NamedFiles> named =
        app::ReadChannelPaths({folder.path() / "m", folder.path() / "page.html"});
    ASSERT_EQ(named.size(), 2u);
    const channel::ChannelFiles& files = named[0].files;
    // Paths are relative to the folder given, use forward slashes and come sorted, with the digit
    // of "1.3" before the letters. A file named by itself keeps only its own name.
    ASSERT_EQ(files.size(), 4u) << "a link below the folder is not followed";
    EXPECT_EQ(files[0].path, "1.3/b.yaml");
    EXPECT_EQ(files[1].path, "1.3/widget.xml");
    EXPECT_EQ(files[2].path, "a.yaml");
    EXPECT_EQ(files[3].path, "notes.txt");
    EXPECT_EQ(named[1].files.front().path, "page.html");

    // The folder's PAD file goes with its channel, its notes are left out; the page is the
    // other channel's.
    const auto groups = app::RecogniseChannelFiles(named, kChannels);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].channel, &kChannels[0]);
    ASSERT_EQ(groups[0].files.size(), 3u);
    // In the folder's order widget.xml came before a.yaml; in the group it stands behind the
    // channel's own files. Readers and checks that look at the first file therefore see one of the
    // channel's.
    EXPECT_EQ(groups[0].files.back().path, "1.3/widget.xml");
    const auto checked = app::CheckChannelFiles(groups);
    EXPECT_EQ(checked[0].findings.front().text, "3 files");
    EXPECT_EQ(checked[1].channel, "other");

    // Alone, or in a folder of no channel's files, a file no channel recognises is refused.
    for (const std::vector<app::NamedFiles>& refused :
         {std::vector<app::NamedFiles>{{false, {{"notes.txt", "hello"}}}},
          std::vector<app::NamedFiles>{{true, {{"notes.txt", "hello"}, {"b.txt", "x"}}}}}) {
        try {
            app::RecogniseChannelFiles(refused, kChannels);
            ADD_FAILURE() << "an unknown file was taken";
        } catch (const app::FormatError& error) {
            EXPECT_NE(std::string(error.what()).find("notes.txt"), std::string::npos);
        }
    }
    {
        // One byte over the limit is the smallest file that must be refused. The block closes the
        // stream, so the whole size is on disk before the file is read.
        std::ofstream big(folder.path() / "big.yaml", std::ios::binary);
        big << std::string(channel::kMaxChannelFileBytes + 1, 'x');
    }
    EXPECT_THROW(app::ReadChannelPaths({folder.path() / "big.yaml"}), store::FileError);
    EXPECT_THROW(app::ReadChannelPaths({folder.path() / "missing.yaml"}), store::FileError);
}

// Makes one file of each line and runs recognition and import together. All are called f.yaml, so
// the fake channel takes them whatever they contain, and they are read in the order given.
app::ChannelImport Import(std::vector<std::string> lines) {
    channel::ChannelFiles files;
    for (std::string& line : lines) files.push_back({"f.yaml", std::move(line)});
    return app::ReadChannelImport(app::RecogniseChannelFiles({{false, files}}, kChannels));
}

bool Has(const app::ChannelImport& read, ImportProblemKind kind, Field field) {
    for (const app::ImportProblem& problem : read.import.problems) {
        if (problem.kind == kind && problem.field == field) return true;
    }
    return false;
}

// Each input shows one conversion. A bare line feed becomes CR LF in the long description, while
// in desc80 the line feed and tab shrink to one space; the euro sign becomes \x80, and a letter
// the code page lacks becomes a question mark with a problem reported.
TEST(ChannelImport, FieldsComeAsTheRecordKeepsThemWithWhatDoesNotFit) {
    const app::ChannelImport read =
        Import({"name:Widget", "desc2000:One\nTwo \u20AC", "desc80:One\n\tline", "keywords:\u0142",
                "desc45:" + std::string(60, 'x'), "company.name:Northwind", "unknown:value",
                "name:Second", "platform:a\x1b"});
    EXPECT_EQ(read.import.texts[Field::appName], "Widget") << "the first value stands";
    EXPECT_EQ(read.import.texts[Field::app2000], "One\r\nTwo \x80");
    EXPECT_EQ(read.import.texts[Field::app80], "One line");
    EXPECT_EQ(read.import.texts[Field::appKeywords], "?");
    EXPECT_TRUE(Has(read, ImportProblemKind::Unstorable, Field::appKeywords));
    // Sixty characters come in and the first 45 are kept, with TooLong to tell the author of the
    // cut.
    EXPECT_EQ(read.import.texts[Field::app45], std::string(45, 'x'));
    EXPECT_TRUE(Has(read, ImportProblemKind::TooLong, Field::app45));
    EXPECT_TRUE(Has(read, ImportProblemKind::ControlCharacter, Field::appPlatform));
    EXPECT_EQ(read.import.texts[Field::CoName], "Northwind");
    const auto unknown = std::find_if(
        read.import.problems.begin(), read.import.problems.end(),
        [](const app::ImportProblem& p) { return p.kind == ImportProblemKind::NotMapped; });
    ASSERT_NE(unknown, read.import.problems.end());
    EXPECT_EQ(unknown->path, "fake unknown");
    EXPECT_EQ(read.facts.appId, "org.example.Widget");
    ASSERT_EQ(read.findings.size(), 1u);
    EXPECT_EQ(read.findings[0].findings.front().rule, "fake/license-not-spdx");

    // A version of 40 nines is reported as NotCut, not as TooLong like the description above: a
    // shortened version would name a different release.
    EXPECT_TRUE(
        Has(Import({"version:" + std::string(40, '9')}), ImportProblemKind::NotCut, Field::appVer));
}

TEST(ChannelImport, AFileNoReaderTakesIsRefusedWithItsReason) {
    try {
        // This is the file's content, not its name. It begins with "bad", which makes FakeRead
        // throw, and the channel's error must arrive as a FormatError with its text unchanged.
        Import({"bad bytes.yaml"});
        ADD_FAILURE() << "malformed file taken";
    } catch (const app::FormatError& error) {
        EXPECT_STREQ(error.what(), "f.yaml: malformed");
    }
    EXPECT_THROW(app::ReadChannelImport(
                     app::RecogniseChannelFiles({{false, {{"index.html", "<html>"}}}}, kChannels)),
                 app::FormatError)
        << "a channel that is only written";
}

TEST(ChannelImport, MergedFactsKeepWhatTheFilesDoNotSay) {
    channel::ReleaseFacts stored;
    stored.appId = "org.example.Old";
    stored.copyright = "(c) Northwind";
    stored.installers = {{"https://example.org/a.exe", "x64", "exe", "", "", ""}};
    channel::ReleaseFacts imported;
    imported.appId = "org.example.Widget";
    const channel::ReleaseFacts merged = app::MergedFacts(stored, imported);
    EXPECT_EQ(merged.appId, "org.example.Widget");
    EXPECT_EQ(merged.copyright, "(c) Northwind");
    EXPECT_EQ(merged.installers, stored.installers);
}

}  // namespace
}  // namespace pregonix::testing
