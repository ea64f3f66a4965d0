#pragma once

#include <QString>

#include <string>

namespace vorla::platform {

// A path as the file functions take it, from the text the window shows: the locale's 8-bit
// encoding on POSIX systems (QFile::encodeName), UTF-8 on Windows, whose file functions
// work in UTF-16 and whose 8-bit code page cannot hold every name.
std::string LocalPath(const QString& path);
QString PathText(const std::string& path);
// A message of the layers below (paths and the system's reasons in it) as text: the locale's
// 8-bit encoding on POSIX systems, UTF-8 on Windows.
QString SystemText(const std::string& text);

}  // namespace vorla::platform
