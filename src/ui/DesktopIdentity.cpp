#include "ui/DesktopIdentity.h"

// The resource lives in a static library: nothing would pull it into the program unless it is
// named once.
static void LoadIconResource() {
    Q_INIT_RESOURCE(WindowIcon);
}

namespace pregonix::ui {

QIcon WindowIcon() {
    LoadIconResource();
    QIcon builtIn;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        builtIn.addFile(QString(":/pregonix/icons/%1.png").arg(size), QSize(size, size));
    }
    return QIcon::fromTheme(DesktopFileName(), builtIn);
}

QString DesktopFileName() {
    return QStringLiteral(PREGONIX_APP_ID);
}

}  // namespace pregonix::ui
