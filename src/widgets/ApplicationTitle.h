#pragma once

#include <QString>

namespace vorla {

// The application title (the text of the task-bar button), kept as the program sets it.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

}  // namespace vorla
