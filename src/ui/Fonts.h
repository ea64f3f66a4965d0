#pragma once

#include <QFont>
#include <QString>

namespace vorla {

// The designed font ("MS Sans Serif", "Tahoma") where the system has it, else the first
// of the common sans-serif families it has. A family resolved by name rather than by a
// substitution keeps its own metrics, so no descender (the '_' of a file name) is cut off.
QFont DesignedFont(const QString& family, int points);

}  // namespace vorla

class QGroupBox;

namespace vorla {

// Draws a group box's title two pixels higher than the platform style does. The designed
// places put the first control of a group 13 pixels below its top, where the style's title
// would still have its descenders (the '_' of a file name) under the control.
void FitGroupBoxTitle(QGroupBox* box);

}  // namespace vorla
