#pragma once

#include <QIcon>
#include <QImage>

namespace vorla {

// Pictures drawn for this project, so that the tool bar is never blank where the icon theme
// lacks a name, and the program has an icon of its own.
enum class ToolImage { OpenFolder = 0, Floppy = 1, QuestionMark = 2, RedCross = 3, Binoculars = 4 };

QImage DrawToolImage(ToolImage image, int size);
// The theme's icon of that name, or the drawn picture.
QIcon ToolIcon(ToolImage image);

QImage DrawApplicationIcon(int size);
QIcon ApplicationIcon();

}  // namespace vorla
