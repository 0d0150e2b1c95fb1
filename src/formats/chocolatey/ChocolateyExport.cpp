/*
 * Turns a release record into the two files of a Chocolatey package, a nuspec and an install
 * script, together with the findings about them. Export builds both texts first, then runs the
 * shared checks, parses its own nuspec back for the nuspec rules, checks the record's installers
 * and last checks the script text. Pick and PlanFor serve both the writing of the script and the
 * check of the installers, so a change to either shifts what is written and what is reported
 * together. The files come back as bytes beside their findings, also when some findings are
 * errors.
 */
#include <algorithm>

#include "formats/channel/ChannelText.h"
#include "formats/channel/SharedChecks.h"
#include "formats/chocolatey/Chocolatey.h"
#include "formats/chocolatey/ChocolateyParts.h"

namespace pregonix::chocolatey {

using channel::Finding;
using channel::Installer;
using channel::Level;
using channel::Line;
using channel::ReleaseRecord;

namespace {

// The folder a package without a name is filed under, so that its findings name a file; the
// error about the missing name keeps it from being written.
constexpr std::string_view kNoId = "package";

// How the install script gets an installer onto the machine.
struct Plan {
    std::string_view function;
    std::string fileType;  // "" for the functions that take none
    std::string silent;    // "" when none is given
    // CheckInstallers compares the plans of the two picked installers with this, so a field added
    // here also becomes a reason for the mixed-installers error.
    bool operator==(const Plan&) const = default;
};

// Maps the record's installer type to a function, a file type and switches. Switches in the record
// replace the defaults whole: an inno installer with silent "/S" gets "/S" and nothing of
// kInnoArgs.
Plan PlanFor(const Installer& installer) {
    const std::string silent = Line(installer.silent);
    const auto package = [&](std::string fileType, std::string_view defaults) {
        return Plan{detail::kInstallPackage, std::move(fileType),
                    silent.empty() ? std::string(defaults) : silent};
    };
    if (installer.type == "msi" || installer.type == "wix") return package("msi", detail::kMsiArgs);
    if (installer.type == "inno") return package("exe", detail::kInnoArgs);
    if (installer.type == "nullsoft") return package("exe", detail::kNsisArgs);
    // The zip and portable plans drop the switches a record may hold, so two zip installers have
    // equal plans whatever their silent fields say.
    if (installer.type == "zip") return Plan{detail::kInstallZip, "", ""};
    if (installer.type == "portable") return Plan{detail::kWebFile, "", ""};
    // There is no default to fall back on here, so the switches stay empty unless the record gives
    // them; CheckInstallers reports that for exe and burn.
    return package("exe", "");  // exe, burn
}

// The lines of a text as the files write them: CR LF.
std::string CrLf(std::string_view text) {
    std::string lines;
    for (const char c : text) {
        // The input must have bare line feeds: "a\r\nb" would come out with two carriage returns.
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return lines;
}

// One installer of the script: x86, else neutral for `url`; x64 for `url64bit`.
struct ScriptInstallers {
    // The pointers lead into the record's installer list and hold only while that list lives
    // unchanged. An index means something only when its pointer is set, since 0 is also its value
    // when nothing was found.
    const Installer* url = nullptr;
    std::size_t urlIndex = 0;
    const Installer* url64 = nullptr;
    std::size_t url64Index = 0;
};

// Takes the first installer of each wanted architecture that is not an msix. For a list of
// neutral, x86, x64 the result is url = the second (index 1) and url64 = the third (index 2);
// neutral is searched for only when no x86 was found.
ScriptInstallers Pick(const ReleaseRecord& record) {
    ScriptInstallers picked;
    const auto& installers = record.facts.installers;
    const auto find = [&](std::string_view arch, const Installer*& into, std::size_t& index) {
        for (std::size_t i = 0; i < installers.size(); ++i) {
            if (installers[i].arch == arch && installers[i].type != "msix") {
                into = &installers[i];
                index = i;
                return;
            }
        }
    };
    find("x86", picked.url, picked.urlIndex);
    if (picked.url == nullptr) find("neutral", picked.url, picked.urlIndex);
    find("x64", picked.url64, picked.url64Index);
    return picked;
}

// Counts from 1 for people: index 0 reads "(installer 1)".
std::string Which(std::size_t index) {
    return "(installer " + std::to_string(index + 1) + ")";
}

// Only the text is escaped; the name goes in as given, so callers must pass a valid element name.
std::string Element(std::string_view name, std::string_view text) {
    return "    <" + std::string(name) + ">" + detail::XmlText(text) + "</" + std::string(name) +
           ">\r\n";
}

// Builds the XML as text, in a fixed order of elements. The id is passed in because Export makes
// it from the name, and it may be empty.
std::string Nuspec(const ReleaseRecord& record, const std::string& id) {
    const channel::ReleaseFacts& facts = record.facts;
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<package xmlns=\"" +
                      std::string(detail::kNamespace) + "\">\r\n  <metadata>\r\n";
    const auto add = [&](std::string_view name, const std::string& text) {
        // An empty value leaves its element out altogether, so a reader finds it absent rather
        // than blank.
        if (!text.empty()) xml += Element(name, CrLf(text));
    };
    add("id", id);
    add("version", Line(record.version));
    add("title", Line(record.name));
    add("authors", Line(record.company.name));
    // Without a contact the owners equal the authors. Read drops owners that equal the authors, so
    // the company name does not come back as a contact.
    add("owners", Line(channel::First({record.company.contact, record.company.name})));
    add("projectUrl", channel::Homepage(record));
    add("iconUrl", Line(facts.iconUrl));
    add("copyright", Line(facts.copyright));
    add("licenseUrl", Line(facts.licenseUrl));
    xml += Element("requireLicenseAcceptance", "false");
    add("docsUrl", Line(facts.supportUrl));
    std::string tags;
    for (const std::string& tag : channel::Tags(record.keywords)) {
        if (!tags.empty()) tags += ' ';
        tags += tag;
    }
    add("tags", tags);
    add("summary", Line(channel::First({record.desc80, record.desc45})));
    add("description", detail::SpaceHeadings(channel::Clean(
                           channel::First({record.desc2000, record.desc450, record.desc250}))));
    const std::string notes = channel::Clean(facts.releaseNotes);
    const std::string notesUrl = Line(facts.releaseNotesUrl);
    // The address goes on a last line of its own, where ReadReleaseNotes looks for it. The line
    // break is added only when both parts are there, so an address alone is the whole text.
    add("releaseNotes", detail::SpaceHeadings(
                            notes + (!notes.empty() && !notesUrl.empty() ? "\n" : "") + notesUrl));
    add("language", Line(facts.locale));
    xml +=
        "  </metadata>\r\n"
        "  <files>\r\n"
        "    <file src=\"tools\\**\" target=\"tools\" />\r\n"
        "  </files>\r\n"
        "</package>\r\n";
    return xml;
}

// Writes one argument table and one call. File type and switches come from the x64 installer when
// there is one, else from the x86 or neutral one, and then serve both addresses; CheckInstallers
// reports an error when the two plans differ.
std::string Script(const ReleaseRecord& record) {
    const ScriptInstallers picked = Pick(record);
    const Installer* lead = picked.url64 != nullptr ? picked.url64 : picked.url;
    // Without a usable installer the script still gets its table and call, only with no addresses,
    // so Export has two files in every case.
    const Plan plan = lead != nullptr ? PlanFor(*lead) : Plan{detail::kInstallPackage, "", ""};
    const bool zip = plan.function == detail::kInstallZip;
    const bool portable = plan.function == detail::kWebFile;

    // Windows PowerShell reads a script without a byte order mark in the system's ANSI code page,
    // which would garble non-ASCII names in this UTF-8 text.
    std::string script(detail::kBom);
    script += "$ErrorActionPreference = 'Stop'\r\n";
    if (zip || portable) {
        script += "$toolsDir = Split-Path -Parent $MyInvocation.MyCommand.Definition\r\n";
    }
    script += "\r\n$packageArgs = @{\r\n";
    const auto arg = [&](std::string_view key, const std::string& value) {
        std::string padded(key);
        // Lines up the equals signs. The longest keys used here have 14 characters
        // (validExitCodes, checksumType64) and keep one blank; resize would cut a key of more than
        // 15.
        padded.resize(15, ' ');
        script += "  " + padded + "= " + value + "\r\n";
    };
    const auto quoted = [&](std::string_view key, std::string_view value) {
        arg(key, detail::PowerShellQuoted(value));
    };
    // Written bare so that PowerShell expands the variable at install time; in single quotes it
    // would stay literal text.
    arg("packageName", "$env:ChocolateyPackageName");
    if (!plan.fileType.empty()) quoted("fileType", plan.fileType);
    if (picked.url != nullptr) quoted("url", picked.url->url);
    if (picked.url64 != nullptr) quoted("url64bit", picked.url64->url);
    if (picked.url != nullptr) {
        quoted("checksum", detail::Lower(picked.url->sha256));
        quoted("checksumType", "sha256");
    }
    if (picked.url64 != nullptr) {
        quoted("checksum64", detail::Lower(picked.url64->sha256));
        quoted("checksumType64", "sha256");
    }
    if (!plan.silent.empty()) quoted("silentArgs", plan.silent);
    // Windows Installer also reports success as 3010 (restart needed) and 1641 (restart begun);
    // without them here such an msi install would count as failed.
    arg("validExitCodes", plan.fileType == "msi" ? "@(0, 3010, 1641)" : "@(0)");
    quoted("softwareName", Line(record.name) + "*");
    if (zip) arg("unzipLocation", "$toolsDir");
    if (portable && lead != nullptr) {
        // The value is an expression PowerShell must evaluate, so only the file name inside it is
        // quoted.
        arg("fileFullPath", "(Join-Path $toolsDir " +
                                detail::PowerShellQuoted(channel::UrlFileName(lead->url)) + ")");
    }
    script += "}\r\n\r\n" + std::string(plan.function) + " @packageArgs\r\n";
    return script;
}

// The rules only the record's installers can break: the script holds one set of arguments for
// at most an x86 (or neutral) and an x64 installer.
std::vector<Finding> CheckInstallers(const ReleaseRecord& record, const std::string& file) {
    std::vector<Finding> findings;
    const auto add = [&](Level level, std::string rule, std::string text) {
        findings.push_back(Finding{level, std::move(rule), file, std::move(text)});
    };
    const auto& installers = record.facts.installers;
    for (std::size_t i = 0; i < installers.size(); ++i) {
        const Installer& installer = installers[i];
        if (installer.type == "msix") {
            add(Level::Error, "chocolatey/unsupported-type",
                "installer " + std::to_string(i + 1) +
                    " is an msix package; Install-ChocolateyPackage takes exe, msi and msu "
                    "installers");
        }
        if (installer.arch == "arm64") {
            add(Level::Warning, "chocolatey/arm64",
                "installer " + std::to_string(i + 1) +
                    " (arm64) is left out: the install functions take only url and url64bit");
        }
    }
    const ScriptInstallers picked = Pick(record);
    for (const auto& [installer, index] :
         {std::pair{picked.url, picked.urlIndex}, std::pair{picked.url64, picked.url64Index}}) {
        if (installer == nullptr) continue;
        // Only exe and burn are asked for switches: PlanFor has defaults for msi, wix, inno and
        // nullsoft, and zip and portable take none.
        if ((installer->type == "exe" || installer->type == "burn") &&
            Line(installer->silent).empty()) {
            add(Level::Error, "chocolatey/silent-args",
                "an " + installer->type +
                    " installer needs its silent switches: fill installer.silent " + Which(index));
        }
    }
    // Compares plans, not types: wix beside msi passes when neither has switches of its own, while
    // two exe installers with different switches do not.
    if (picked.url != nullptr && picked.url64 != nullptr &&
        !(PlanFor(*picked.url) == PlanFor(*picked.url64))) {
        add(Level::Error, "chocolatey/mixed-installers",
            "installers " + std::to_string(picked.urlIndex + 1) + " (" + picked.url->arch + ", " +
                picked.url->type + ") and " + std::to_string(picked.url64Index + 1) + " (x64, " +
                picked.url64->type +
                ") need different install arguments, and one script gives one set for both");
    }
    const bool anyUsable = picked.url != nullptr || picked.url64 != nullptr;
    const bool anyMsix = std::any_of(installers.begin(), installers.end(),
                                     [](const Installer& i) { return i.type == "msix"; });
    // Fires when the list has entries but none fits, such as a lone arm64 installer. With an msix
    // in the list the unsupported-type error has already been given.
    if (!installers.empty() && !anyUsable && !anyMsix) {
        add(Level::Error, "all/no-installer",
            "no x86, x64 or neutral installer: fill installer (installer add)");
    }
    return findings;
}

}  // namespace

channel::ChannelExport Export(const ReleaseRecord& record) {
    const std::string slug = channel::Slug(record.name);
    const std::string folder = slug.empty() ? std::string(kNoId) : slug;
    const std::string nuspecPath = folder + "/" + folder + ".nuspec";
    const std::string scriptPath = folder + "/tools/" + std::string(detail::kScriptName);

    channel::ChannelExport made;
    // The checks below rely on this order: files[0] is the nuspec, files[1] the script. Nuspec
    // gets the slug and not the folder, so the fallback folder name never becomes an id.
    made.files = {{nuspecPath, Nuspec(record, slug)}, {scriptPath, Script(record)}};

    const channel::ReleaseFacts& facts = record.facts;
    const std::string homepage = channel::Homepage(record);
    channel::SharedCheck shared{nuspecPath, true, {}};
    // Pairs each address with the record key a finding should name. The homepage goes under
    // company.homepage when info-url is blank, otherwise under info-url.
    shared.urls = {
        {channel::Clean(record.infoUrl).empty() ? "company.homepage" : "info-url", homepage},
        {"icon-url", facts.iconUrl},
        {"license-url", facts.licenseUrl},
        {"support-url", facts.supportUrl},
        {"release-notes-url", facts.releaseNotesUrl},
    };
    made.findings = channel::CheckShared(record, shared);

    // Element names on the left, record keys on the right; id points to name because the slug is
    // made from it.
    static const std::vector<detail::Fill> kFill = {
        {"id", "name"},
        {"version", "version"},
        {"title", "name"},
        {"authors", "company.name"},
        {"projectUrl", "info-url"},
        {"iconUrl", "icon-url"},
        {"licenseUrl", "license-url"},
        {"tags", "keywords"},
        {"summary", "desc80"},
        {"description", "desc2000"},
        {"releaseNotes", "release-notes"},
    };
    const auto append = [&](std::vector<Finding> more) {
        made.findings.insert(made.findings.end(), std::make_move_iterator(more.begin()),
                             std::make_move_iterator(more.end()));
    };
    // Parsing the written bytes lets the rules see the text with its entities decoded, as Read
    // would. A parse failure becomes a finding, and the script checks below still run.
    try {
        append(detail::CheckNuspec(detail::ParseNuspec(nuspecPath, made.files[0].bytes), nuspecPath,
                                   &kFill));
    } catch (const channel::ChannelError& error) {
        // Only a character XML cannot carry, which the shared checks name, gets here.
        made.findings.push_back(Finding{Level::Error, "chocolatey/xml", nuspecPath, error.what()});
    }
    append(CheckInstallers(record, scriptPath));
    // The true says the installers were checked just above, which keeps CheckScript from judging
    // silent arguments and file type a second time.
    append(detail::CheckScript(scriptPath, made.files[1].bytes, true));
    return made;
}

}  // namespace pregonix::chocolatey
