#pragma once

#include <QFont>
#include <QString>

// The fonts of the window's form, chosen to fit the layout's twips as the design measured them.
namespace pregonix::ui {

// A fixed-pitch font of `points`: Courier New where installed, else the system's.
QFont FixedPitchFont(double points);
// The form's font: the 8-point sans serif the layout was measured in where it is installed, else
// the system's, narrowed and then made smaller until every label fits in the room its field
// leaves.
QFont FitFormFont(const QFont& base);
// `base` in `family` where installed, at `points`.
QFont FontWhereInstalled(const QFont& base, const QString& family, double points);

}  // namespace pregonix::ui
