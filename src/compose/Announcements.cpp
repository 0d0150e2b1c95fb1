#include "compose/Announcements.h"

#include <initializer_list>
#include <utility>

namespace pregonix::compose {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Builds a text line by line: a line end goes before every line but the first, so the text
// never ends with one of its own (a value may still end with its own line break).
class Lines {
  public:
    // One line made of several pieces joined with nothing between them.
    Lines& add(std::initializer_list<std::string_view> pieces) {
        if (!first_) text_ += kLineEnd;
        first_ = false;
        for (const std::string_view piece : pieces) text_ += piece;
        return *this;
    }
    Lines& blank() { return add({}); }
    std::string take() && { return std::move(text_); }

  private:
    std::string text_;
    bool first_ = true;
};

// The archive's layout allows blanks only; tabs and line breaks are the author's to keep.
std::string_view TrimBlanks(std::string_view s) {
    const auto begin = s.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    const auto end = s.find_last_not_of(' ');
    return s.substr(begin, end - begin + 1);
}

// The file name fills columns 1 to 16 and the description starts in column 17. A name longer
// than 16 is kept whole, with the description directly behind it: cutting the name would
// announce a file that does not exist on the archive, while a line that overruns the ruler
// shows the author at a glance that it has to be edited by hand.
std::string UploadFileLine(std::string_view fileName, const AnnouncementFields& f) {
    std::string line(fileName);
    if (line.size() < kUploadNameWidth) line.append(kUploadNameWidth - line.size(), ' ');
    std::string description = f.appName;
    description += ": ";
    description += f.app45;
    line += TrimBlanks(description).substr(0, kUploadDescriptionWidth);
    return line;
}

}  // namespace

std::string ComposeOwnFormat(const AnnouncementFields& f, const AnnouncementSites&) {
    Lines t;
    t.add({f.CoName, " is pleased to announce the release of ", f.appName, " v.", f.appVer})
        .add({f.app80})
        .blank()
        .add({"Company Name:", f.CoName})
        .add({"Address 1:", f.CoAdd1})
        .add({"Address 2:", f.CoAdd2})
        .add({"Phone:", f.CoPhone})
        .add({"Fax:", f.CoFax})
        .add({"Company's URL:", f.CoURL})
        .add({"Contact Person:", f.CoContact})
        .add({"Contact EMail:", f.CoEmail})
        .blank()
        .blank()
        .add({"Program Name:", f.appName})
        .blank()
        .add({"Version:", f.appVer})
        .blank()
        .add({"Type:", f.appStatus})
        .blank()
        .add({"Release Date:", f.appRelease})
        .blank()
        .add({"Size:", f.appKB, "kb"})
        .blank()
        .add({"Cost:", f.appCost})
        .blank()
        .add({"Suggested Category:", f.appCategory})
        .blank()
        .add({"45 Byte Description:", f.app45})
        .blank()
        .add({"80 Byte Description:", f.app80})
        .blank()
        .add({"250 Byte Description:", f.app250})
        .blank()
        .add({"450 Byte Description:", f.app450})
        .blank()
        .add({"2000 Byte Description:", f.app2000})
        .blank()
        .add({"Primary Download URL:", f.appPrimaryDL})
        .blank()
        .add({"Secondary Download URL:", f.appSecondaryDL})
        .blank()
        .add({"Screen Shot URL:", f.appScreenShotDL})
        .blank()
        .add({"Supported Platform(s):", f.appPlatform})
        .blank()
        .add({"System Requirements:", f.appSysReq})
        .blank()
        .add({"PAD XML URL:", f.appPAD_XML})
        .blank()
        .add({"PAD HTML URL:", f.appPAD_HTML});
    return std::move(t).take();
}

std::string ComposeNewReleasesFormat(const AnnouncementFields& f, const AnnouncementSites& sites) {
    constexpr std::string_view kSeparator = "....................................................";
    Lines t;
    t.add({kSeparator})
        .add({"Program Name - Supported Platforms - Type - Category:"})
        .add({f.appName, " v.", f.appVer, " - ", f.appPlatform, " - ", f.appStatus, " - ",
              f.appCategory})
        .blank()
        .add({"Company/Author: ", f.CoName})
        .add({"EMail: ", f.CoEmail})
        .add({"Price: ", f.appCost})
        .add({"Download file size: ", f.appKB, " kb"})
        .add({"Installed Size: ",
              "THIS IS FILES IN INSTALLATION DIR (ONLY). FILL THIS IN!!!!!!!!!!!"})
        .add({"Program Homepage/Download url: "})
        .add({f.appInfoHTML})
        .blank()
        .add({"Description"})
        .add({f.app450})
        .blank()
        .add({"Changes: New to ", sites.newReleases, "  -  FILL THIS IN IF DIFFERENT!!!!!!!!"})
        .add({kSeparator});
    return std::move(t).take();
}

std::string ComposeUploadArchiveFormat(const AnnouncementFields& f,
                                       const AnnouncementSites& sites) {
    const std::string_view fileName = TrimBlanks(f.appFileName);
    Lines t;
    t.add({"THIS TEMPLATE IS FOR SIMTEL UPLOAD ANNOUNCEMENTS. IT IS CURRENT AS OF JULY '99. YOU "
           "SHOULD CHECK THEIR CURRENT REQUIREMENTS BEFORE PROCEEDING! NOTE THAT THE DESCRIPTION "
           "LINE HAS BEEN TRUNCATED TO A MAXIMUM OF 46 CHARACTERS; YOU MAY NEED TO EDIT IT TO "
           "FIT. ALSO NOTE THAT THE DESCRIPTION MUST START AT COLUMN 17, JUST AS THE TEMPLATE HAS "
           "DONE."})
        .blank()
        .add({"I have uploaded to ", sites.uploadArchive, ":"})
        .blank()
        .add({"/pub/simtelnet/win95/inet/ FILL IN THE CORRECT PATH!!!! "})
        .add({UploadFileLine(fileName, f)})
        .add({kUploadRuler})
        .blank()
        .add({f.app450})
        .blank()
        .add({"Special requirements: ", f.appSysReq})
        .blank()
        .add({"Changes: FILL THIS IN OR DELETE LINE IF NOT APPLICABLE!!!!!!"})
        .blank()
        .add({fileName, " has replaced ", f.appOldFile})
        .blank()
        .add({f.appStatus, ". Uploaded by the author."})
        .blank()
        .add({f.CoContact, ", ", f.CoName})
        .add({f.CoEmail})
        .add({f.CoURL});
    return std::move(t).take();
}

}  // namespace pregonix::compose
