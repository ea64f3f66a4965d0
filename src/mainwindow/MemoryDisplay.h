#pragma once

#include <QString>

#include <string>

#include "memory/Sqlite.h"

namespace vorla {

struct MemoryTexts;

// How the translation memory's units and failures read wherever the window shows them: the
// suggestions under the editor line and the memory's own window.

// Where a unit came from: its file (a document's with its folder: every language's file of
// every project has the same name) and the entry's key there.
QString OriginText(const std::string& origin, const std::string& key);

// A text in one line of a list or table: line breaks as the grid shows them.
QString OneLine(QString text);

// The memory's failure as the user reads it: English is the memory's own message (`message`,
// DescribeMemoryError's), German composes its own naming the memory at `memoryPath`.
QString MemoryFailureText(const MemoryTexts& texts, bool german, const std::string& memoryPath,
                          memory::MemoryError::Kind kind, const QString& message);

}  // namespace vorla
