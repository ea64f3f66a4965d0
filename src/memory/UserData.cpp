#include "memory/UserData.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "platform/PathNames.h"

namespace vorla::memory {

namespace {
// The name the editor gives itself at start: its folder's name.
const QString kApplicationName = QStringLiteral("vorla-text-editor");
}  // namespace

std::string UserDataFolder() {
    const QString previous = QCoreApplication::applicationName();
    const QString organization = QCoreApplication::organizationName();
    QCoreApplication::setApplicationName(kApplicationName);
    QCoreApplication::setOrganizationName(QString());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(previous);
    return platform::LocalPath(folder);
}

std::string DefaultMemoryPath() {
    return UserDataFolder() + "/translation-memory.sqlite";
}

}  // namespace vorla::memory
