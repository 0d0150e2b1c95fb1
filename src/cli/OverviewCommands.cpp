// The handler of overview: every version of a program at every site of a list.
#include <algorithm>
#include <cstdio>

#include "cli/Commands.h"
#include "cli/Context.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "ops/SubmissionOverview.h"

namespace pregonix::cli {

namespace {

// The symbols of a cell, as UTF-8 or as ASCII for an output that is not UTF-8.
struct Symbols {
    // Views of string literals, so nothing here owns or frees text.
    std::string_view ok, failed, none;
};
// Each symbol is one character but two or three bytes, which is why cells are measured with Length
// and not size().
constexpr Symbols kUtf8Symbols = {"\u2713", "\u2717", "\u00b7"};
constexpr Symbols kAsciiSymbols = {"+", "x", "."};

// The widest a cell is: a symbol and MM-DD.
constexpr std::size_t kCellWidth = 6;
// Room for the four letters FlagLetters can give, and for the header "flag".
constexpr std::size_t kFlagsWidth = 4;
// The site column is not squeezed below this, however narrow the output, unless the sites
// themselves are shorter.
constexpr std::size_t kShortestSite = 12;

// Written digit by digit: a large overview has a date in most of its cells.
std::string IsoDate(const store::Date& date) {
    // Only the last digit of `value` is kept, so the callers need only divide: for 2024, 2024 /
    // 100 is 20 and gives '0'.
    const auto digit = [](int value) { return static_cast<char>('0' + value % 10); };
    return {digit(date.year / 1000),
            digit(date.year / 100),
            digit(date.year / 10),
            digit(date.year),
            '-',
            digit(date.month / 10),
            digit(date.month),
            '-',
            digit(date.day / 10),
            digit(date.day)};
}

std::string MonthDay(const store::Date& date) {
    char text[8];
    // The % 100 holds each number to two digits and a sign, so even "-99--99" fits the 8 bytes
    // with its terminator.
    std::snprintf(text, sizeof text, "%02d-%02d", date.month % 100, date.day % 100);
    return text;
}

app::OverviewLists ListsArgument(const std::string& word) {
    if (word == "web") return app::OverviewLists::Web;
    if (word == "mail") return app::OverviewLists::Mail;
    // Any word but "web" and "mail" means both lists; nothing is refused here.
    return app::OverviewLists::Both;
}

struct Filters {
    bool stale = false, never = false, retry = false;
    bool Any() const { return stale || never || retry; }
    bool Keep(const app::OverviewRow& row) const {
        // The filters add up: a row stays when it meets at least one of those given, and with none
        // given every row stays.
        return !Any() || (stale && row.stale) || (never && row.never) || (retry && row.retry);
    }
};

std::string FlagLetters(const app::OverviewRow& row) {
    std::string letters;
    if (row.stale) letters += 'S';
    if (row.never) letters += 'N';
    if (row.retry) letters += 'R';
    // Unlike the other three letters, L has no filter of its own.
    if (!row.inList) letters += 'L';
    return letters;
}

// Windows-1252 text cut to `width` characters (one byte each), the last a "~" when cut.
std::string Cut(std::string_view cp1252, std::size_t width) {
    if (cp1252.size() <= width) return std::string(cp1252);
    // Without this, width - 1 would wrap around to the largest size and the whole text would come
    // back. Cutting "example.org" to 8 gives "example~".
    if (width == 0) return {};
    return std::string(cp1252.substr(0, width - 1)) + "~";
}

// `shown` (UTF-8) followed by blanks to `width` characters, where it is `length` wide.
std::string Padded(const std::string& shown, std::size_t length, std::size_t width) {
    // `length` comes from the caller because size() would count the bytes of UTF-8. The comparison
    // keeps the unsigned subtraction from wrapping when the text is wider than its column, which
    // then gets no blanks.
    return shown + std::string(width > length ? width - length : 0, ' ');
}

std::string Cell(const app::OverviewCell& cell, const Symbols& symbols) {
    switch (cell.outcome) {
        case app::CellOutcome::Ok:
            // Only a success shows its date in the table; a failure is the bare symbol.
            return std::string(symbols.ok) + (cell.date ? MonthDay(*cell.date) : "");
        case app::CellOutcome::Failed:
            return std::string(symbols.failed);
        case app::CellOutcome::None:
            break;
    }
    return std::string(symbols.none);
}

// The cell of the folded versions: a success where any of them has one, else a failure, else
// none.
std::string FoldedCell(const app::OverviewRow& row, std::size_t folded, const Symbols& symbols) {
    // Looks at the first `folded` cells, the oldest versions, so `folded` must not exceed the
    // row's cells. With 0 it gives the "none" symbol, which Table then leaves out.
    bool failed = false;
    for (std::size_t v = 0; v < folded; ++v) {
        if (row.cells[v].outcome == app::CellOutcome::Ok) return std::string(symbols.ok);
        failed = failed || row.cells[v].outcome == app::CellOutcome::Failed;
    }
    return std::string(failed ? symbols.failed : symbols.none);
}

// Characters, not bytes, for the padding of UTF-8 cells.
std::size_t Length(std::string_view utf8) {
    std::size_t length = 0;
    for (const char c : utf8) length += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return length;
}

std::string Table(const app::SubmissionOverview& overview,
                  const std::vector<const app::OverviewRow*>& rows, std::size_t columns,
                  bool utf8) {
    const Symbols& symbols = utf8 ? kUtf8Symbols : kAsciiSymbols;
    const std::size_t count = overview.versions.size();
    std::vector<std::string> headers;
    std::vector<std::size_t> widths;
    for (const app::OverviewVersion& version : overview.versions) {
        headers.push_back(version.version + (version.retired ? "*" : ""));
        // The header is still Windows-1252 here, so its size() is its number of characters; the
        // UTF-8 form is made only for printing.
        widths.push_back(std::max(kCellWidth, headers.back().size()));
    }
    std::size_t siteWidth = std::string_view("site").size();
    for (const app::OverviewRow* row : rows) siteWidth = std::max(siteWidth, row->site.size());
    // The width of a full line: the site, a blank and the flags, then a blank and a cell for the
    // folded versions, if any, and for each one shown. A site of 12 and three versions of 6 make
    // 12 + 1 + 4 + 3 * 7 = 38.
    const auto total = [&](std::size_t folded, std::size_t site) {
        std::size_t width = site + 1 + kFlagsWidth;
        if (folded > 0) width += 1 + std::string("+" + std::to_string(folded) + " older").size();
        for (std::size_t v = folded; v < count; ++v) width += 1 + widths[v];
        return width;
    };
    // The site column may take half the width (less when the sites are shorter, never fewer
    // than a few characters); the oldest versions fold while the rest does not fit beside it,
    // the newest always shows; then the site column takes what is left.
    const std::size_t siteShare = std::min(siteWidth, std::max(kShortestSite, columns / 2));
    // Ten versions of width 6 beside a site column of 40 in 80 columns: six folded need 45 + 9 + 4
    // * 7 = 82, seven need 75, so seven fold.
    std::size_t folded = 0;
    while (folded + 1 < count && total(folded, siteShare) > columns) ++folded;
    // The width of everything but the site. In the example above it is 35, so the site column
    // grows from 40 to 80 - 35 = 45. The comparison below guards the unsigned subtraction when the
    // rest alone is wider than the output.
    const std::size_t rest = total(folded, 0);
    siteWidth = std::min(siteWidth, std::max(kShortestSite, columns > rest ? columns - rest : 0));

    std::string text;
    // Writes the header, the sites and the totals alike, so that their columns line up. `cells`
    // must hold an entry for every version, the folded ones included, as it is indexed from
    // `folded` on.
    const auto line = [&](std::string site, std::size_t siteLength,
                          const std::vector<std::string>& cells, const std::string& foldedCell,
                          const std::string& flags) {
        std::string out = Padded(site, siteLength, siteWidth);
        if (folded > 0) {
            // The same label is measured in `total` and printed in the header; a change to its
            // wording has to be made in all three places.
            const std::size_t width = std::string("+" + std::to_string(folded) + " older").size();
            out += " " + Padded(foldedCell, Length(foldedCell), width);
        }
        for (std::size_t v = folded; v < count; ++v) {
            out += " " + Padded(cells[v], Length(cells[v]), widths[v]);
        }
        out += " " + flags;
        while (!out.empty() && out.back() == ' ') out.pop_back();
        text += out + "\n";
    };
    std::vector<std::string> shownHeaders;
    for (const std::string& header : headers) shownHeaders.push_back(LineForOutput(header));
    line("site", 4, shownHeaders, "+" + std::to_string(folded) + " older", "flag");
    for (const app::OverviewRow* row : rows) {
        std::vector<std::string> cells;
        for (const app::OverviewCell& cell : row->cells) cells.push_back(Cell(cell, symbols));
        // Cut while still Windows-1252, where one byte is one character; cutting the UTF-8 form
        // could split a character.
        const std::string site = Cut(row->site, siteWidth);
        line(LineForOutput(site), site.size(), cells, FoldedCell(*row, folded, symbols),
             FlagLetters(*row));
    }
    // `member` picks the tally to print. The folded versions are summed into one cell: tallies of
    // 3, 5 and 2 with two folded show 8 and then 2. They come from the overview's versions, not
    // from `rows`, so filtering the rows does not change them.
    const auto counts = [&](std::string_view label, std::size_t app::OverviewVersion::*member) {
        std::vector<std::string> cells;
        std::size_t older = 0;
        for (std::size_t v = 0; v < count; ++v) {
            cells.push_back(std::to_string(overview.versions[v].*member));
            if (v < folded) older += overview.versions[v].*member;
        }
        line(std::string(label), label.size(), cells, std::to_string(older), "");
    };
    counts("done", &app::OverviewVersion::done);
    counts("failed", &app::OverviewVersion::failed);
    counts("not yet", &app::OverviewVersion::notYet);
    // The legend, wrapped to the width too.
    std::string legend;
    for (const std::string_view entry :
         {"S stale", "N never", "R retry", "L not in list", "* retired"}) {
        // The 2 stands for the blanks between entries. An empty line takes its entry whatever its
        // length, so no blank line comes out.
        if (!legend.empty() && legend.size() + 2 + entry.size() > columns) {
            text += legend + "\n";
            legend.clear();
        }
        legend += (legend.empty() ? "" : "  ") + std::string(entry);
    }
    text += legend + "\n";
    return text;
}

// A JSON string of UTF-8 text.
void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (const char c : utf8) {
        // Where char is signed, bytes from 0x80 on would be negative and pass the test for control
        // characters below; as unsigned they are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// The document written as it goes, not built first: an overview of many sites and versions has
// a cell for each pair, and a tree of them would cost more than reading the files.
std::string JsonOf(const app::SubmissionOverview& overview, std::string_view list,
                   const std::vector<const app::OverviewRow*>& rows) {
    std::string out;
    // Only an estimate, to spare reallocations; the string grows if the text is longer.
    out.reserve(256 + rows.size() * (160 + overview.versions.size() * 42));
    const auto boolean = [](bool value) { return value ? "true" : "false"; };
    out += "{\n  \"program\": ";
    // Stored text is converted from Windows-1252, whereas `list` comes from the command line and
    // is UTF-8 already.
    AppendJsonString(out, ToUtf8(overview.program));
    out += ",\n  \"list\": ";
    AppendJsonString(out, list);
    out += ",\n  \"versions\": [";
    for (std::size_t v = 0; v < overview.versions.size(); ++v) {
        const app::OverviewVersion& version = overview.versions[v];
        out += v == 0 ? "\n    {\"version\": " : ",\n    {\"version\": ";
        AppendJsonString(out, ToUtf8(version.version));
        out += ", \"retired\": ";
        out += boolean(version.retired);
        out += ", \"done\": " + std::to_string(version.done);
        out += ", \"failed\": " + std::to_string(version.failed);
        out += ", \"not_yet\": " + std::to_string(version.notYet) + "}";
    }
    // An empty array is closed on the line it was opened on.
    out += overview.versions.empty() ? "],\n  \"rows\": [" : "\n  ],\n  \"rows\": [";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const app::OverviewRow& row = *rows[r];
        out += r == 0 ? "\n    {\"site\": " : ",\n    {\"site\": ";
        AppendJsonString(out, ToUtf8(row.site));
        out += ", \"name\": ";
        AppendJsonString(out, ToUtf8(row.name));
        out += ", \"list\": ";
        AppendJsonString(out, app::SiteListWord(row.list));
        out += ", \"in_list\": ";
        out += boolean(row.inList);
        out += ",\n     \"cells\": [";
        // Cells carry no version of their own: the reader pairs them by position with the
        // "versions" array, so both must stay in the same order.
        for (std::size_t v = 0; v < row.cells.size(); ++v) {
            const app::OverviewCell& cell = row.cells[v];
            if (v > 0) out += ", ";
            out += cell.outcome == app::CellOutcome::Ok ? "{\"outcome\": \"ok\", \"date\": "
                   : cell.outcome == app::CellOutcome::Failed
                       ? "{\"outcome\": \"failed\", \"date\": "
                       : "{\"outcome\": null, \"date\": ";
            // Unlike the table, this gives the date of a failure too, when there is one.
            out += cell.date ? "\"" + IsoDate(*cell.date) + "\"}" : std::string("null}");
        }
        out += "],\n     \"newest_success\": ";
        if (row.newestSuccess) {
            // `newestSuccess` is an index into the overview's versions; the version's text is
            // written in its place.
            AppendJsonString(out, ToUtf8(overview.versions[*row.newestSuccess].version));
        } else {
            out += "null";
        }
        out += ", \"stale\": ";
        out += boolean(row.stale);
        out += ", \"never\": ";
        out += boolean(row.never);
        out += ", \"retry\": ";
        out += boolean(row.retry);
        out += "}";
    }
    out += rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace

void RunOverview(Call& call) {
    const Context& context = call.context;
    const store::Folder folder = call.Folder();
    const std::string name = FromUtf8(call.Text("NAME"), "NAME");
    const std::string& list = call.Text("LIST");
    const Filters filters{call.Flag("--stale"), call.Flag("--never"), call.Flag("--retry")};
    const app::SubmissionOverview overview =
        app::ComputeOverview(folder, name, ListsArgument(list));
    if (overview.versions.empty()) {
        throw CliError(ExitCode::Missing, "there is no version of " + call.Text("NAME"));
    }
    // Pointers into `overview`, which has to outlive them and keep its rows unchanged.
    std::vector<const app::OverviewRow*> rows;
    for (const app::OverviewRow& row : overview.rows) {
        if (filters.Keep(row)) rows.push_back(&row);
    }
    // The filters apply to both forms, but only the table depends on the output's width and
    // encoding.
    if (context.json) return context.Print(JsonOf(overview, list, rows));
    context.Print(Table(overview, rows, OutputColumns(), OutputIsUtf8()));
}

}  // namespace pregonix::cli
