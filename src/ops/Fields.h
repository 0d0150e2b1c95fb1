#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "compose/Announcements.h"
#include "ops/Rect.h"
#include "store/Company.h"
#include "store/ProgramRecord.h"

namespace pregonix::app {

// Every text field of the window, in reading order (which is also the order of keyboard focus):
// the program fields, the company box, the site box and the text pane. Each is described once,
// by its row in FieldRows().
enum class Field {
    appName,
    appVer,
    appFileName,
    appRelease,
    appBytes,
    appKB,
    appMB,
    appOldFile,
    appStatus,
    appCost,
    appPlatform,
    appCategory,
    appSysReq,
    appKeywords,
    appPrimaryDL,
    appSecondaryDL,
    appInfoHTML,
    appScreenShotDL,
    appPAD_HTML,
    appPAD_XML,
    app45,
    app80,
    app250,
    app450,
    app2000,
    CoName,
    CoAdd1,
    CoAdd2,
    CoPhone,
    CoFax,
    CoURL,
    CoContact,
    CoEmail,
    SiteTech,
    SiteNick,
    Text1,
};
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::Text1) + 1;

// Where a field lies: positions in the client area, or within its group box.
enum class Container { ClientArea, CompanyBox, SiteBox, TextPane };

struct FieldRow {
    Field field;
    std::string_view name;      // the control's documented name, e.g. "appName"
    std::string_view key = "";  // the command line's name for it, e.g. "name"; "" for none
    std::string_view label;     // e.g. "Program Name"; the text pane has none
    std::string_view initial;   // the text the field shows before anything is loaded
    Container in;
    int labelLeft = 0;  // the label lies from here to the field's left, on the field's top
    Rect rect;
    bool multiLine = false;
    // The program record field that keeps the text; its width is the field's character limit.
    std::optional<store::RecordText> stored = std::nullopt;
    // Where the announcement composers read the text, if they do.
    std::string compose::AnnouncementFields::*announced = nullptr;
    // The PAD element (under XML_DIZ_INFO) that carries the text, if one carries it alone.
    std::string_view pad = "";
};

// The rows, indexed by Field.
std::span<const FieldRow, kFieldCount> FieldRows();
const FieldRow& FieldRowOf(Field field);

inline std::string_view FieldName(Field field) {
    return FieldRowOf(field).name;
}
// Characters a user may type into the field; 0 for no limit.
int FieldLimit(Field field);

// The program field (`in` ClientArea) or company field (`in` CompanyBox) of a command-line key.
std::optional<Field> FieldKeyed(std::string_view key, Container in);

// A double-click copies a program or company field; the site box and the text pane have none.
bool CopiesOnDoubleClick(Field field);

// The texts of the fields, as a window holds them: Windows-1252, CR LF between lines.
class FieldTexts {
  public:
    std::string& operator[](Field field) { return texts_[static_cast<std::size_t>(field)]; }
    const std::string& operator[](Field field) const {
        return texts_[static_cast<std::size_t>(field)];
    }
    bool operator==(const FieldTexts&) const = default;

  private:
    std::array<std::string, kFieldCount> texts_;
};

// Every field at its initial text.
FieldTexts InitialFieldTexts();
// Whether the text is still the field's initial text (white space around it aside). The window,
// company.dat and the record keep it as it is, but it is what a new form starts with, not a
// fact of the program: every export counts it as empty and its check says so.
bool HoldsInitialText(Field field, std::string_view text);

// The program fields as the window shows a loaded record: each text trimmed.
FieldTexts ShownProgramTexts(const store::ProgramRecord& record);
// The record with the program fields' texts taken in, untrimmed and cut or padded to each
// width; the spare text is emptied, the status and the reserved fields are kept.
store::ProgramRecord WithProgramTexts(store::ProgramRecord record, const FieldTexts& texts);

// The company record's lines from the company fields, and back.
store::CompanyInfo CompanyInfoOf(const FieldTexts& texts);
void PutCompanyInfo(FieldTexts& texts, const store::CompanyInfo& info);

// The fields the announcement composers read.
compose::AnnouncementFields AnnouncementFieldsOf(const FieldTexts& texts);

}  // namespace pregonix::app
