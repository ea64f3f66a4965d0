#pragma once

class QGroupBox;

namespace vorla {

// Draws a group box's title two pixels higher than the platform style does. The designed
// places put the first control of a group 13 pixels below its top, where the style's title
// would still have its descenders (the '_' of a file name) under the control.
void FitGroupBoxTitle(QGroupBox* box);

}  // namespace vorla
