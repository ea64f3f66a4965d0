#pragma once

#include <QString>

#include <array>

#include "data/FileKind.h"

namespace vorla {

// How the entry grid lays out the columns of a file kind: the widths of the number, ID and
// text columns for a grid of a given outer width, the reference column's while one is
// open, and the ID column's header.
struct GridColumns {
    static inline const QString kTextHeader = QStringLiteral("Text");

    std::array<int, 3> widths{};
    int referenceWidth = 0;
    QString idHeader;
};

// What the widest entry number and ID need, in pixels; the designed widths are the least.
struct ColumnNeeds {
    int number = 0;
    int id = 0;
};

// A text database: 30 and 55 pixels (or what the widest values need), the text column the
// rest less 21; header "ID". With a reference, the text and reference columns share the rest.
GridColumns TextDbColumns(int gridWidth, ColumnNeeds needs = {}, bool withReference = false);
// A car file: 21 pixels (or more), no ID column, the text column the rest less 21.
GridColumns CarFileColumns(int gridWidth, ColumnNeeds needs = {}, bool withReference = false);
// The layout of `kind`; all zero while no kind has been probed.
GridColumns ColumnsFor(FileKind kind, int gridWidth, ColumnNeeds needs = {}, bool withReference = false);

}  // namespace vorla
