#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ops/Fields.h"
#include "ops/Formats.h"
#include "store/FileIo.h"
#include "store/ProgramRecord.h"

// What the imports (a PAD file, channel files) share: how a field and a problem are named, when
// an import is refused, and the version an import changes, with the report of what it changes.
namespace pregonix::cli {

// A field's command-line key ("desc250"), or its documented name for a field without one.
std::string KeyOf(app::Field field);
// Text from a file as a terminal may show it: a control character (but tab and line breaks)
// becomes "?".
std::string Printable(std::string_view utf8);
// One line of the import's report on a problem: "too long: desc45 (...): cut at 45 ...". With
// `keptDocument` the file is kept beside the version, and what the record cannot take whole
// stays in it.
std::string Describe(const app::ImportProblem& problem, bool keptDocument);
// Exit 65, naming `file` and every problem for which the import is refused (a name or version
// longer than its field, a control character), when there is one.
void RefuseImport(const app::FileImport& import, const std::string& file);

// The version an import goes into, and the fields as they are after it.
struct ImportedVersion {
    std::string file;           // the program file (Windows-1252)
    store::ProgramRecord base;  // the saved record, or an empty one for a new version
    app::FieldTexts texts;      // program and company fields with the import taken in
    std::string report;         // "key: value" for each field that changes, then the problems
};
// The import taken into the version `name` `version` (UTF-8; the saved one, or a new one when
// there is none, refused as `set --create` refuses it): the company fields only `withCompany`.
ImportedVersion ImportInto(const store::Folder& folder, const app::FileImport& import,
                           const std::string& name, const std::string& version, bool withCompany);

}  // namespace pregonix::cli
