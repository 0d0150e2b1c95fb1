#include "ops/PadOperations.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "ops/ProgramOperations.h"
#include "store/Company.h"
#include "store/FileError.h"
#include "store/FixedText.h"
#include "text/Control.h"
#include "text/Cp1252.h"

namespace pregonix::app {

namespace {

constexpr std::string_view kMonth = "Program_Info/Program_Release_Month";
constexpr std::string_view kDay = "Program_Info/Program_Release_Day";
constexpr std::string_view kYear = "Program_Info/Program_Release_Year";
constexpr std::string_view kContactFirst = "Company_Info/Contact_Info/Contact_First_Name";
constexpr std::string_view kContactLast = "Company_Info/Contact_Info/Contact_Last_Name";
constexpr std::string_view kAuthorFirst = "Company_Info/Contact_Info/Author_First_Name";
constexpr std::string_view kAuthorLast = "Company_Info/Contact_Info/Author_Last_Name";
// Every e-mail a fresh document asks for, filled from the contact's.
constexpr std::string_view kOtherEmails[] = {
    "Company_Info/Contact_Info/Author_Email", "Company_Info/Support_Info/Sales_Email",
    "Company_Info/Support_Info/Support_Email", "Company_Info/Support_Info/General_Email"};

std::string TwoDigits(std::string_view text) {
    const std::string trimmed = pad::SingleLine(text);
    return trimmed.size() == 1 ? "0" + trimmed : trimmed;
}

// "YYYY-MM-DD", "MM/DD/YYYY" or "MM/DD/YY" as month, day and four-digit year; nothing for
// another form.
struct ReleaseDate {
    std::string month, day, year;
};
std::optional<ReleaseDate> ParseRelease(std::string_view text) {
    const std::string date = store::Trim(text);
    const auto digits = [&](std::size_t at, std::size_t count) {
        if (at + count > date.size()) return false;
        for (std::size_t i = at; i < at + count; ++i) {
            if (date[i] < '0' || date[i] > '9') return false;
        }
        return true;
    };
    if (date.size() == 10 && date[4] == '-' && date[7] == '-' && digits(0, 4) && digits(5, 2) &&
        digits(8, 2)) {
        return ReleaseDate{date.substr(5, 2), date.substr(8, 2), date.substr(0, 4)};
    }
    if ((date.size() == 10 || date.size() == 8) && date[2] == '/' && date[5] == '/' &&
        digits(0, 2) && digits(3, 2) && digits(6, date.size() - 6)) {
        std::string year = date.substr(6);
        // Two-digit years are the last century's from 70 on, as the older files wrote them.
        if (year.size() == 2) year = (std::stoi(year) >= 70 ? "19" : "20") + year;
        return ReleaseDate{date.substr(0, 2), date.substr(3, 2), year};
    }
    return std::nullopt;
}

// The contact's name split at its last blank, as first and last name.
std::pair<std::string, std::string> SplitName(std::string_view name) {
    const std::string whole = pad::SingleLine(name);
    const std::size_t blank = whole.rfind(' ');
    if (blank == std::string::npos) return {whole, ""};
    return {whole.substr(0, blank), whole.substr(blank + 1)};
}

std::string Utf8(std::string_view cp1252) {
    return text::Cp1252ToUtf8(cp1252);
}

std::string_view TrimmedWhite(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// The field whose value an element of an exported document carries.
std::optional<Field> FieldOfPath(std::string_view path) {
    for (const FieldRow& fieldRow : FieldRows()) {
        if (fieldRow.pad == path) return fieldRow.field;
    }
    if (path == kMonth || path == kDay || path == kYear) return Field::appRelease;
    if (path == kContactFirst || path == kContactLast) return Field::CoContact;
    return std::nullopt;
}

FormatFinding FindingOf(pad::Finding finding, std::optional<Field> field) {
    return {kPadFormatName,
            finding.severity == pad::Severity::Error ? Severity::Error : Severity::Warning,
            field,
            std::move(finding.path),
            finding.rule,
            std::move(finding.problem),
            std::move(finding.value)};
}

std::vector<FormatFinding> WithFields(std::vector<pad::Finding> findings) {
    std::vector<FormatFinding> named;
    named.reserve(findings.size());
    for (pad::Finding& finding : findings) {
        const std::optional<Field> field = FieldOfPath(finding.path);
        named.push_back(FindingOf(std::move(finding), field));
    }
    return named;
}

// The bytes of a kept document; empty when there is none.
std::string KeptBytes(const store::Folder& folder, const std::string& file) {
    return store::FileExists(folder, file) ? store::ReadFileBytes(folder, file) : std::string();
}

// XML cannot hold a NUL: a field holding one (a damaged company.dat, say) is named with the
// file it comes from before anything is written.
void RefuseUnwritable(const FieldTexts& texts) {
    for (const FieldRow& fieldRow : FieldRows()) {
        if (fieldRow.pad.empty() || texts[fieldRow.field].find('\0') == std::string::npos) {
            continue;
        }
        std::string file(store::kCompanyFileName);
        if (fieldRow.in != Container::CompanyBox) {
            try {
                file = ProgramFileOf(texts);
            } catch (const store::FileError&) {
                file.clear();  // fields that name no file: the field alone is named
            }
        }
        throw store::ContentError(
            file, std::string(fieldRow.label.empty() ? fieldRow.name : fieldRow.label) +
                      " holds a NUL character, which a PAD file cannot hold");
    }
}

// A text as its PAD element holds it: one line, but for the 2000-character description, which
// PAD lets run over lines. The import takes it so, and the export writes it so.
std::string PadForm(Field field, std::string_view utf8) {
    return field == Field::app2000 ? pad::MultiLine(utf8) : pad::SingleLine(utf8);
}

// The elements a field's text goes to.
std::vector<std::string_view> ElementsOf(Field field) {
    if (field == Field::appRelease) return {kMonth, kDay, kYear};
    if (field == Field::CoContact) return {kContactFirst, kContactLast};
    const std::string_view path = FieldRowOf(field).pad;
    if (path.empty()) return {};
    return {path};
}

// The fields an export writes, in the table's order.
const std::vector<Field>& ExportedFields() {
    static const std::vector<Field> fields = [] {
        std::vector<Field> built;
        for (const FieldRow& row : FieldRows()) {
            if (!ElementsOf(row.field).empty()) built.push_back(row.field);
        }
        return built;
    }();
    return fields;
}

// Whether two texts of a field come out the same in PAD: the record trims what it stores, and
// a multi-line field may hold its line breaks otherwise than the file.
bool SameInPad(Field field, std::string_view a, std::string_view b) {
    return PadForm(field, Utf8(a)) == PadForm(field, Utf8(b));
}

bool Fills(const PadImport& import, Field field) {
    return std::find(import.filled.begin(), import.filled.end(), field) != import.filled.end();
}

PadImport ImportOf(const pad::PadRead& read, std::string_view bytes) {
    PadImport import;
    import.kept = std::string(bytes);
    std::set<std::string_view> used = {"MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION",
                                       "MASTER_PAD_VERSION_INFO/MASTER_PAD_EDITOR",
                                       "MASTER_PAD_VERSION_INFO/MASTER_PAD_INFO"};
    const auto fill = [&](Field field, const std::string& utf8, std::string_view path) {
        bool replaced = false;
        std::string text = text::Utf8ToCp1252Replacing(utf8, &replaced);
        if (replaced) {
            import.problems.push_back({PadProblemKind::Unstorable, field, std::string(path), utf8});
        }
        const int limit = FieldLimit(field);
        if (limit > 0 && text.size() > static_cast<std::size_t>(limit)) {
            // Cut, a name or version would be another version's: it is refused, whole.
            const bool names = field == Field::appName || field == Field::appVer;
            import.problems.push_back({names ? PadProblemKind::NotCut : PadProblemKind::TooLong,
                                       field, std::string(path), utf8});
            if (!names) text.resize(static_cast<std::size_t>(limit));
        }
        import.texts[field] = std::move(text);
        import.filled.push_back(field);
    };
    const auto value = [&](std::string_view path) -> const std::string* {
        const auto it = read.values.find(std::string(path));
        if (it == read.values.end()) return nullptr;
        used.insert(it->first);
        return &it->second;
    };
    for (const FieldRow& fieldRow : FieldRows()) {
        if (fieldRow.pad.empty()) continue;
        if (const std::string* text = value(fieldRow.pad)) {
            fill(fieldRow.field, PadForm(fieldRow.field, *text), fieldRow.pad);
        }
    }
    const std::string* month = value(kMonth);
    const std::string* day = value(kDay);
    const std::string* year = value(kYear);
    if (month != nullptr && day != nullptr && year != nullptr) {
        fill(Field::appRelease,
             pad::SingleLine(*year) + "-" + TwoDigits(*month) + "-" + TwoDigits(*day), kYear);
    }
    const std::string* first = value(kContactFirst);
    const std::string* last = value(kContactLast);
    if (first != nullptr || last != nullptr) {
        const std::string name = pad::SingleLine((first ? *first : "") + " " + (last ? *last : ""));
        fill(Field::CoContact, name, first ? kContactFirst : kContactLast);
    }
    for (const auto& [path, text] : read.values) {
        if (const std::optional<text::ControlCharacter> control =
                pad::ValueControlCharacter(text)) {
            import.problems.push_back(
                {PadProblemKind::ControlCharacter, FieldOfPath(path), path, text, control});
        }
        if (!used.contains(path) && !pad::SingleLine(text).empty()) {
            import.problems.push_back({PadProblemKind::NotMapped, std::nullopt, path, text});
        }
    }
    return import;
}

// What an export writes of the fields: into a kept document only what the author changed since
// the import, the rest left as the document has it.
pad::Values ExportValues(const FieldTexts& texts, std::string_view kept) {
    const bool fresh = kept.empty();
    pad::PadRead read;
    PadImport imported;
    if (!fresh) {
        read = pad::ReadPad(kept);
        imported = ImportOf(read, kept);
    }
    pad::Values values;
    // A field the author left as the import of the kept document set it keeps the document's
    // own value, whole: the import may have cut it to the record or put "?" in it. Only where
    // PAD wants one line and the document runs the value over several are its lines joined,
    // as the import joined them.
    const auto leftAsImported = [&](Field field) {
        if (fresh || !Fills(imported, field) ||
            !SameInPad(field, imported.texts[field], texts[field])) {
            return false;
        }
        if (field == Field::app2000) return true;
        for (const std::string_view path : ElementsOf(field)) {
            const auto found = read.values.find(std::string(path));
            if (found == read.values.end()) continue;
            std::string single = pad::SingleLine(found->second);
            if (single != TrimmedWhite(found->second)) values[found->first] = std::move(single);
        }
        return true;
    };
    // The author's value; an empty one adds no element the document lacks.
    const auto put = [&](std::string_view path, std::string value) {
        if (value.empty() && !fresh && !read.values.contains(std::string(path))) return;
        values[std::string(path)] = std::move(value);
    };
    const auto written = [&](Field field) {
        return !leftAsImported(field) && !HoldsInitialText(field, texts[field]);
    };
    for (const FieldRow& fieldRow : FieldRows()) {
        if (fieldRow.pad.empty() || !written(fieldRow.field)) continue;
        put(fieldRow.pad, PadForm(fieldRow.field, Utf8(texts[fieldRow.field])));
    }
    if (written(Field::appRelease)) {
        if (const auto date = ParseRelease(texts[Field::appRelease])) {
            put(kMonth, date->month);
            put(kDay, date->day);
            put(kYear, date->year);
        } else if (store::Trim(texts[Field::appRelease]).empty()) {
            for (const std::string_view path : {kMonth, kDay, kYear}) put(path, "");
        }
    }
    std::string first;
    std::string last;
    if (written(Field::CoContact)) {
        std::tie(first, last) = SplitName(Utf8(texts[Field::CoContact]));
        put(kContactFirst, first);
        put(kContactLast, last);
    }
    if (fresh) {
        values[std::string(kAuthorFirst)] = first;
        values[std::string(kAuthorLast)] = last;
        const auto email = values.find("Company_Info/Contact_Info/Contact_Email");
        const std::string contactEmail = email != values.end() ? email->second : "";
        for (const std::string_view other : kOtherEmails) values[std::string(other)] = contactEmail;
    }
    return values;
}

}  // namespace

std::string PadFileOf(std::string_view programFile) {
    std::string base(programFile);
    if (base.size() >= 4 && store::UpperAscii(base.substr(base.size() - 4)) == "._PI") {
        base.resize(base.size() - 4);
    }
    return base + ".pad.xml";
}

PadImport ReadPadImport(std::string_view bytes) {
    return ImportOf(pad::ReadPad(bytes), bytes);
}

bool HasUnstorable(const PadImport& import) {
    for (const PadProblem& problem : import.problems) {
        if (problem.kind == PadProblemKind::Unstorable) return true;
    }
    return false;
}

std::vector<PadProblem> Refusals(const PadImport& import) {
    std::vector<PadProblem> refusals;
    for (const PadProblem& problem : import.problems) {
        if (problem.kind == PadProblemKind::NotCut ||
            problem.kind == PadProblemKind::ControlCharacter) {
            refusals.push_back(problem);
        }
    }
    return refusals;
}

std::vector<Field> ChangedFields(const FieldTexts& before, const FieldTexts& after) {
    std::vector<Field> changed;
    for (const FieldRow& fieldRow : FieldRows()) {
        const bool recordOrCompany =
            fieldRow.in == Container::ClientArea || fieldRow.in == Container::CompanyBox;
        if (recordOrCompany && before[fieldRow.field] != after[fieldRow.field]) {
            changed.push_back(fieldRow.field);
        }
    }
    return changed;
}

ImportStart ImportStartOf(const store::Folder& folder, const PadImport& import) {
    ImportStart start{store::EmptyProgramRecord(), InitialFieldTexts()};
    std::string file;
    try {
        file = ProgramFileOf(import.texts);
    } catch (const store::FileError&) {
        // The file names no version a file can hold: Save says why, later.
        return start;
    }
    if (!HoldsProgram(folder, file)) return start;
    LoadedProgram saved = LoadProgram(folder, file);
    if (saved.oldFormat) return start;
    start.texts = ShownProgramTexts(saved.record);
    start.record = std::move(saved.record);
    return start;
}

std::string ExportPad(const FieldTexts& texts, std::string_view kept) {
    RefuseUnwritable(texts);
    return pad::WritePad(ExportValues(texts, kept), kept, kPadEditor);
}

std::vector<FormatFinding> CheckPadExport(const FieldTexts& texts, std::string_view kept,
                                          pad::PadVersion version) {
    pad::Values values = ExportValues(texts, kept);
    // A field's control character is its one finding: the export refuses it. The document is
    // checked without that value, and says nothing more of its element.
    std::vector<FormatFinding> findings;
    std::set<std::string, std::less<>> refused;
    for (auto entry = values.begin(); entry != values.end();) {
        const std::optional<text::ControlCharacter> control =
            pad::ValueControlCharacter(entry->second);
        if (!control) {
            ++entry;
            continue;
        }
        findings.push_back(
            FindingOf({entry->first, pad::Severity::Error, "holds " + text::Describe(*control),
                       std::string(TrimmedWhite(entry->second)), pad::rule::kControlCharacter},
                      FieldOfPath(entry->first)));
        refused.insert(entry->first);
        entry = values.erase(entry);
    }
    for (FormatFinding& finding :
         WithFields(pad::CheckPad(pad::WrittenValues(values, kept, kPadEditor), version))) {
        if (!refused.contains(finding.element)) findings.push_back(std::move(finding));
    }
    for (const Field field : ExportedFields()) {
        if (!HoldsInitialText(field, texts[field])) continue;
        findings.push_back(
            FindingOf({std::string(ElementsOf(field).front()), pad::Severity::Warning,
                       "still holds its initial text",
                       std::string(TrimmedWhite(Utf8(texts[field]))), kInitialTextRule},
                      field));
    }
    return findings;
}

std::vector<FormatFinding> CheckPadFile(std::string_view bytes, pad::PadVersion version) {
    return WithFields(pad::CheckPad(pad::ReadPad(bytes).values, version));
}

std::string ReadKeptPad(const store::Folder& folder, std::string_view programFile) {
    const std::string file = PadFileOf(programFile);
    std::string bytes = KeptBytes(folder, file);
    if (bytes.empty()) return bytes;
    // Read here, where its name is known, so that a damaged document is reported as its own.
    try {
        pad::ReadPad(bytes);
    } catch (const pad::PadError& error) {
        throw store::ContentError(file, text::Utf8ToCp1252Replacing(error.what()));
    }
    return bytes;
}

store::FileReplacement KeptPadFile(std::string_view programFile, std::string bytes) {
    return {PadFileOf(programFile), std::move(bytes)};
}

std::vector<store::FileReplacement> KeptPadCopy(const store::Folder& folder,
                                                std::string_view fromProgramFile,
                                                std::string_view toProgramFile) {
    // Copied as it is, damaged or not: the new version's export says what is wrong with it.
    std::string kept = KeptBytes(folder, PadFileOf(fromProgramFile));
    if (kept.empty()) return {};
    return {KeptPadFile(toProgramFile, std::move(kept))};
}

std::string ReadPadFile(const std::filesystem::path& path) {
    return store::ReadOutsideFile(path, pad::kMaxPadBytes);
}

namespace {

// The format's refusal in the interface's terms, its words as they are.
template <typename Work>
auto AsFormatError(Work&& work) {
    try {
        return work();
    } catch (const pad::PadError& error) {
        throw FormatError(error.what());
    }
}

}  // namespace

Format PadFormat() {
    return {
        .name = kPadFormatName,
        .fileFilter = "PAD files (*.xml);;All files (*)",
        .extension = ".xml",
        .read =
            [](std::string_view bytes) {
                return AsFormatError([&] { return ReadPadImport(bytes); });
            },
        .write =
            [](const FieldTexts& texts, const ReleaseFacts&, std::string_view kept) {
                return AsFormatError([&] { return ExportPad(texts, kept); });
            },
        .check =
            [](const FieldTexts& texts, const ReleaseFacts&, std::string_view kept) {
                return AsFormatError(
                    [&] { return CheckPadExport(texts, kept, pad::PadVersion::V311); });
            },
    };
}

}  // namespace pregonix::app
