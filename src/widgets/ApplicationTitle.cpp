#include "widgets/ApplicationTitle.h"

namespace vorla {

namespace {
QString& StoredTitle() {
    static QString title;
    return title;
}
}  // namespace

QString ApplicationTitle() {
    return StoredTitle();
}

void SetApplicationTitle(const QString& title) {
    // Kept here, not as Qt's display name: Qt would append that to every window title.
    // The task bar shows the main window's caption, which is the same text.
    StoredTitle() = title;
}

}  // namespace vorla
