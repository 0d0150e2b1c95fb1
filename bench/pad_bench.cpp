// Reading and checking a PAD file against the floor of parsing the same bytes with pugixml.
//
// The document is a complete PAD 3.11 file grown to about 100 KB the way large real files grow:
// a long licence, long descriptions and many language blocks. BM_PugixmlParseOnly is the floor
// (the XML parse alone, no values taken out); BM_ReadPad is the reader over it, BM_CheckPad the
// rule check on the values the reader gives, BM_ReadAndCheck what an import costs. Run with
// --benchmark_enable_random_interleaving=true so that the four alternate within one run.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/pad/PadCheck.h"
#include "formats/pad/PadReader.h"
#include "formats/pad/PadWriter.h"

namespace {

using namespace pregonix::pad;

// Builds one PAD document in memory and times different work on the same bytes, so the throughput
// figures can be set side by side. Small helpers produce text of a set length and wrap it in
// elements; LargePad() adds language blocks to a fixed head and tail until this target is reached.
// The document and the values read from it sit in function-local statics, built on first use and
// then shared unchanged. The benchmarks fetch them before their loops, which keeps the building
// out of the timings.
constexpr std::size_t kTargetBytes = 100 * 1024;

// `text` repeated (with a blank between) to exactly `characters` code points; every character
// of the pieces used is one code point.
std::string Filled(std::string_view text, std::size_t characters, bool oneLine) {
    // The last repetition is cut wherever the count runs out. With the 80-character sentence of
    // LargePad(), a request for 80 gives exactly one sentence with no blank after it, and one for
    // 250 gives three sentences with their blanks (243) plus "Tidy Cl".
    std::string filled;
    std::size_t count = 0;
    std::size_t sentences = 0;
    while (count < characters) {
        for (std::size_t i = 0; i < text.size() && count < characters;) {
            const auto lead = static_cast<unsigned char>(text[i]);
            // The lead byte gives the length of a UTF-8 sequence: "é" starts with 0xC3, which is
            // below 0xE0, so two bytes are copied and counted as one character. The text must be
            // valid UTF-8 and start on a lead byte, or the steps lose their alignment.
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            filled.append(text, i, length);
            i += length;
            ++count;
        }
        // The separator counts as a character too, so it is added only while there is room. It
        // also makes an empty text end the outer loop, with a result of blanks alone.
        if (count < characters) {
            // In multi-line text every fourth separator is a line break, so with the 80-character
            // sentence the first one is character 324. With oneLine set, the short circuit leaves
            // the sentence counter untouched.
            filled += (!oneLine && ++sentences % 4 == 0) ? '\n' : ' ';
            ++count;
        }
    }
    return filled;
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string&&.
std::string Element(std::string_view name, std::string_view text) {
    // The text goes in unescaped, so a caller must not pass "<" or "&"; the apostrophes in the
    // sentence are harmless in element content.
    std::string element;
    element.append("<").append(name).append(">").append(text);
    element.append("</").append(name).append(">\n");
    return element;
}

// The language serves as the element name, so it must be a valid XML name without blanks. One
// block comes to about 3.3 KB, most of it the 2000-character description.
std::string Descriptions(std::string_view language, std::string_view sentence) {
    std::string block;
    block.append("<").append(language).append(">\n");
    // Lengths are in characters, not bytes: these 250 take 257 bytes, because "é" occurs seven
    // times.
    block += Element("Keywords", Filled("clock, alarm, world time, réveil", 250, true));
    block += Element("Char_Desc_45", Filled(sentence, 45, true));
    block += Element("Char_Desc_80", Filled(sentence, 80, true));
    block += Element("Char_Desc_250", Filled(sentence, 250, true));
    block += Element("Char_Desc_450", Filled(sentence, 450, true));
    block += Element("Char_Desc_2000", Filled(sentence, 2000, false));
    block.append("</").append(language).append(">\n");
    return block;
}

// A valid PAD 3.11 document of about kTargetBytes.
std::string LargePad() {
    constexpr std::string_view kSentence =
        "Tidy Clocks shows the time of every city on your desktop; alarms ring à l'heure.";
    // The XML declaration has to be the very first thing in the document, so the raw string opens
    // directly with it. The three file sizes further down agree with each other: 2359296 bytes /
    // 1024 = 2304 K, and 2304 / 1024 = 2.25 MB.
    std::string head = R"(<?xml version="1.0" encoding="UTF-8" ?>
<XML_DIZ_INFO>
<MASTER_PAD_VERSION_INFO>
<MASTER_PAD_VERSION>3.11</MASTER_PAD_VERSION>
<MASTER_PAD_EDITOR>Pregonix benchmark</MASTER_PAD_EDITOR>
<MASTER_PAD_INFO>A large file for timing the reader and the check.</MASTER_PAD_INFO>
</MASTER_PAD_VERSION_INFO>
<Company_Info>
<Company_Name>Northwind Softworks</Company_Name>
<Address_1>12 Rue de l'Église</Address_1>
<Address_2>Bâtiment B</Address_2>
<City_Town>Montréal</City_Town>
<State_Province>QC</State_Province>
<Zip_Postal_Code>H2X 1Y4</Zip_Postal_Code>
<Country>Canada</Country>
<Company_WebSite_URL>http://northwind.example</Company_WebSite_URL>
<Contact_Info>
<Author_First_Name>Amélie</Author_First_Name>
<Author_Last_Name>Tremblay</Author_Last_Name>
<Author_Email>amelie@northwind.example</Author_Email>
<Contact_First_Name>Jean Marc</Contact_First_Name>
<Contact_Last_Name>Dubois</Contact_Last_Name>
<Contact_Email>contact@northwind.example</Contact_Email>
</Contact_Info>
<Support_Info>
<Sales_Email>sales@northwind.example</Sales_Email>
<Support_Email>help@northwind.example</Support_Email>
<General_Email>info@northwind.example</General_Email>
<Sales_Phone>+1 514 555 0101</Sales_Phone>
<Support_Phone>+1 514 555 0102</Support_Phone>
<General_Phone>+1 514 555 0100</General_Phone>
<Fax_Phone>+1 514 555 0199</Fax_Phone>
</Support_Info>
</Company_Info>
<Program_Info>
<Program_Name>Tidy Clocks</Program_Name>
<Program_Version>3.2.1</Program_Version>
<Program_Release_Month>07</Program_Release_Month>
<Program_Release_Day>04</Program_Release_Day>
<Program_Release_Year>2026</Program_Release_Year>
<Program_Cost_Dollars>24.95</Program_Cost_Dollars>
<Program_Cost_Other_Code>EUR</Program_Cost_Other_Code>
<Program_Cost_Other>22.95</Program_Cost_Other>
<Program_Type>Shareware</Program_Type>
<Program_Release_Status>Minor Update</Program_Release_Status>
<Program_Install_Support>Install and Uninstall</Program_Install_Support>
<Program_OS_Support>Win7 x32,Win7 x64,WinVista,WinXP,WinOther,Linux Console,Mac OS X</Program_OS_Support>
<Program_Language>@LANGUAGES@</Program_Language>
<Program_Change_Info>Faster alarms; a new dark theme.</Program_Change_Info>
<Program_Specific_Category>Utilities</Program_Specific_Category>
<Program_Category_Class>Web Development::XML/CSS Tools</Program_Category_Class>
<Program_System_Requirements>64 MB RAM, 20 MB disk</Program_System_Requirements>
<File_Info>
<Filename_Versioned>tidyclk321.zip</Filename_Versioned>
<File_Size_Bytes>2359296</File_Size_Bytes>
<File_Size_K>2304</File_Size_K>
<File_Size_MB>2.25</File_Size_MB>
</File_Info>
<Expire_Info>
<Has_Expire_Info>Y</Has_Expire_Info>
<Expire_Count>30</Expire_Count>
<Expire_Based_On>Days</Expire_Based_On>
<Expire_Other_Info>The alarms keep working after the trial.</Expire_Other_Info>
<Expire_Month></Expire_Month>
<Expire_Day></Expire_Day>
<Expire_Year></Expire_Year>
</Expire_Info>
</Program_Info>
<Program_Descriptions>
)";
    // The tail is built before the blocks because its size, mostly the 20000-character licence,
    // counts towards the target.
    const std::string tail = std::string("</Program_Descriptions>\n") + R"(<Web_Info>
<Application_URLs>
<Application_Info_URL>http://northwind.example/tidyclocks/</Application_Info_URL>
<Application_Order_URL>http://northwind.example/buy</Application_Order_URL>
<Application_Screenshot_URL>http://northwind.example/tidyclocks/shot.png</Application_Screenshot_URL>
<Application_Icon_URL>http://northwind.example/tidyclocks/icon.gif</Application_Icon_URL>
<Application_XML_File_URL>http://northwind.example/tidyclocks/pad.xml</Application_XML_File_URL>
</Application_URLs>
<Download_URLs>
<Primary_Download_URL>http://northwind.example/files/tidyclk321.zip</Primary_Download_URL>
<Secondary_Download_URL>ftp://mirror.northwind.example/tidyclk321.zip</Secondary_Download_URL>
<Additional_Download_URL_1></Additional_Download_URL_1>
<Additional_Download_URL_2></Additional_Download_URL_2>
</Download_URLs>
</Web_Info>
<Permissions>
)" + Element("Distribution_Permissions", Filled(kSentence, 2000, false)) +
                             Element("EULA", Filled(kSentence, 20000, false)) +
                             "</Permissions>\n</XML_DIZ_INFO>\n";

    constexpr std::string_view kLanguages[] = {
        "English", "French",   "German",    "Spanish",  "Italian",   "Dutch",      "Portuguese",
        "Swedish", "Danish",   "Norwegian", "Finnish",  "Polish",    "Czech",      "Hungarian",
        "Greek",   "Turkish",  "Russian",   "Japanese", "Chinese",   "Korean",     "Arabic",
        "Hebrew",  "Romanian", "Bulgarian", "Croatian", "Slovenian", "Lithuanian", "Latvian"};
    std::string languages;
    std::string blocks;
    for (std::string_view language : kLanguages) {
        // The size is tested before a block is added, so the document ends up past the target by
        // less than one block plus the language list. The target is reached before the table runs
        // out.
        if (head.size() + blocks.size() + tail.size() >= kTargetBytes) break;
        blocks += Descriptions(language, kSentence);
        // The list is built in step with the blocks, so Program_Language names exactly the
        // languages that have descriptions.
        if (!languages.empty()) languages += ',';
        languages += language;
    }
    // The placeholder can be filled only now, when the languages used are known. The 11 is the
    // length of "@LANGUAGES@"; were the marker missing from the head, find() would return npos and
    // replace() would throw std::out_of_range.
    head.replace(head.find("@LANGUAGES@"), 11, languages);
    return head + blocks + tail;
}

const std::string& Document() {
    static const std::string document = LargePad();
    return document;
}

const Values& DocumentValues() {
    // The document is read once here, so BM_CheckPad times the rules without the reader.
    static const Values values = ReadPad(Document()).values;
    return values;
}

void BM_PugixmlParseOnly(benchmark::State& state) {
    const std::string& bytes = Document();
    for (auto _ : state) {
        // The document is created and destroyed in each iteration, so the floor includes
        // allocating and freeing the tree. load_buffer() also works on its own copy, which leaves
        // the shared bytes intact for the next iteration.
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(result.status);
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PugixmlParseOnly);

void BM_ReadPad(benchmark::State& state) {
    const std::string& bytes = Document();
    for (auto _ : state) {
        // The result is destroyed at the end of each iteration, so freeing the values is part of
        // the time.
        PadRead read = ReadPad(bytes);
        benchmark::DoNotOptimize(read.values.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadPad);

void BM_CheckPad(benchmark::State& state) {
    const Values& values = DocumentValues();
    // Declared outside the loop so that the count from the last iteration can be tested
    // afterwards.
    std::size_t findings = 0;
    for (auto _ : state) {
        findings = CheckPad(values, PadVersion::V311).size();
        benchmark::DoNotOptimize(findings);
    }
    // A valid document: anything found means the benchmark times the wrong path.
    if (findings != 0) state.SkipWithError("the benchmark document has findings");
    // The check gets values, not bytes; counting the document's size all the same puts its rate on
    // the same scale as the others.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Document().size()));
}
BENCHMARK(BM_CheckPad);

void BM_ReadAndCheck(benchmark::State& state) {
    const std::string& bytes = Document();
    for (auto _ : state) {
        // The read result is a temporary that lives until the end of this statement, so its
        // destruction is timed as well.
        const std::vector<Finding> findings = CheckPad(ReadPad(bytes).values, PadVersion::V311);
        benchmark::DoNotOptimize(findings.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadAndCheck);

}  // namespace

BENCHMARK_MAIN();
