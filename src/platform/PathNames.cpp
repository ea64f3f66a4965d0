/*
 * Converts paths and messages between Qt text and 8-bit strings; PathText reverses LocalPath.
 */
#include "platform/PathNames.h"

#include <QFile>

namespace vorla::platform {

std::string LocalPath(const QString& path) {
#ifdef _WIN32
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString PathText(const std::string& path) {
#ifdef _WIN32
    return QString::fromStdString(path);
#else
    // Going through c_str() ends the name at its first NUL byte.
    return QFile::decodeName(path.c_str());
#endif
}

QString SystemText(const std::string& text) {
#ifdef _WIN32
    return QString::fromStdString(text);
#else
    return QString::fromLocal8Bit(text.c_str());
#endif
}

}  // namespace vorla::platform
