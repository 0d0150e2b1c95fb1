#include "ui/FormFonts.h"

#include <vector>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include "ops/Fields.h"
#include "ui/Layout.h"
#include "ui/TextBridge.h"

namespace pregonix::ui {

namespace {

using app::Container;
using app::FieldRow;

// The form's text size: the 8-point system font the layout's twips were measured in.
constexpr double kFormPointSize = 8.0;

// Every field but the text pane has a label to its left.
bool HasLabel(const FieldRow& fieldRow) {
    return fieldRow.in != Container::TextPane;
}

}  // namespace

QFont FixedPitchFont(double points) {
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    font.setFixedPitch(true);
    font.setPointSizeF(points);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(points);
    }
    return font;
}

// The form's font: the 8-point sans serif the layout was measured in where it is installed,
// else the system's.
// Narrowed, then made smaller, until every label fits in the room its field leaves. (Families
// are listed rather than looked up: Qt resolves the list once and caches it.)
QFont FitFormFont(const QFont& base) {
    QFont font = base;
    font.setFamilies(
        {"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans", base.family()});
    std::vector<const FieldRow*> labelled;
    for (const FieldRow& fieldRow : app::FieldRows()) {
        if (HasLabel(fieldRow)) labelled.push_back(&fieldRow);
    }
    // One metrics object per candidate font: making one resolves the font anew.
    const auto overflow = [](const QFontMetrics& metrics, const FieldRow& fieldRow) {
        const int room = Pixels(fieldRow.rect.left - kTwipsPerPixel - fieldRow.labelLeft);
        return metrics.horizontalAdvance(ToQString(fieldRow.label)) - room;
    };
    // The label that overflows most decides; the others are checked once a font suits it.
    const QFontMetrics first(font);
    const FieldRow* widest = labelled.front();
    int most = overflow(first, *widest);
    for (const FieldRow* fieldRow : labelled) {
        const int over = overflow(first, *fieldRow);
        if (over > most) {
            most = over;
            widest = fieldRow;
        }
    }
    const auto fits = [&](const QFont& candidate) {
        const QFontMetrics metrics(candidate);
        if (overflow(metrics, *widest) > 0) return false;
        for (const FieldRow* fieldRow : labelled) {
            if (overflow(metrics, *fieldRow) > 0) return false;
        }
        return true;
    };
    for (const double points : {kFormPointSize, 7.5, 7.0}) {
        for (const int stretch : {100, 93, 87}) {
            font.setPointSizeF(points);
            font.setStretch(stretch);
            if (fits(font)) return font;
        }
    }
    return font;
}

QFont FontWhereInstalled(const QFont& base, const QString& family, double points) {
    QFont font = base;
    font.setFamilies({family, base.family()});
    font.setPointSizeF(points);
    return font;
}

}  // namespace pregonix::ui
