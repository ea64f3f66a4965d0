/*
 * Picks the folder for the user's data, beside the program in portable use and otherwise where Qt
 * puts application data, and builds the memory's path on it anew at each call.
 */
#include "memory/UserData.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>

#include "platform/CommandLine.h"
#include "platform/PathNames.h"

namespace vorla::memory {

namespace {
// The name the editor gives itself at start: its folder's name.
const QString kApplicationName = QStringLiteral("vorla-text-editor");
std::atomic<bool> portableAsked{false};
}  // namespace

// Paths handed out earlier keep their old folder, so call this before the first one is asked for.
void UsePortableData(bool portable) {
    portableAsked = portable;
}

// A regular file named "portable" suffices even after UsePortableData(false); an unknown program
// folder gives nullopt even after UsePortableData(true).
std::optional<std::string> PortableDataFolder() {
    const std::string programFolder = platform::ProgramFolder();
    if (programFolder.empty()) return std::nullopt;
    const QString folder = platform::PathText(programFolder);
    if (!portableAsked && !QFileInfo(folder + QStringLiteral("/portable")).isFile()) return std::nullopt;
    return programFolder + "/data";
}

std::string UserDataFolder() {
    if (const std::optional<std::string> portable = PortableDataFolder()) return *portable;
    const QString previous = QCoreApplication::applicationName();
    const QString organization = QCoreApplication::organizationName();
    // Qt builds the AppDataLocation path from these two names, so fixing them keeps the folder the
    // same whatever the running program calls itself.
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
