#pragma once

#include <QFont>
#include <QString>

class QAbstractButton;

namespace vorla {

// The designed font ("MS Sans Serif", "Tahoma") where the system has it, else the first
// of the common sans-serif families it has, narrowed to `substituteStretch` percent: the
// designed widths of captions were made for the designed font (Tahoma is much narrower
// than the common sans-serif fonts of a Linux desktop).
QFont DesignedFont(const QString& family, int points, int substituteStretch = 100);

// Narrows a button's font, where needed, so that its caption fits inside with a margin.
void FitCaption(QAbstractButton* button);

// How far a substitute is narrowed for Tahoma, so that the dialog's captions fit.
inline constexpr int kTahomaStretch = 80;

}  // namespace vorla
