#pragma once

#include <QString>

#include <array>

#include "data/FileKind.h"

namespace vorla {

// How StringGrid1 lays out the columns of a file kind: the widths of the number, ID and
// text columns for a grid of a given outer width, and the ID column's header.
struct GridColumns {
    static inline const QString kTextHeader = QStringLiteral("Text");

    std::array<int, 3> widths{};
    QString idHeader;
};

// A text database: 30 and 55 pixels, the text column the rest less 21; header "ID".
GridColumns TextDbColumns(int gridWidth);
// A car file: 21 pixels, no ID column, the text column the rest less 21.
GridColumns CarFileColumns(int gridWidth);
// The layout of `kind`; all zero while no kind has been probed.
GridColumns ColumnsFor(FileKind kind, int gridWidth);

}  // namespace vorla
