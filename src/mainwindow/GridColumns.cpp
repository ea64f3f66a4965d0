/*
 * Works out the entry grid's column widths: each file kind sets its least widths, and one shared
 * calculation gives the text column the rest.
 */
#include "mainwindow/GridColumns.h"

#include <algorithm>

namespace vorla {

namespace {
// The text column gets what the other two leave, less this much.
constexpr int kTextColumnMargin = 21;

// A grid of 500 with 30 and 55 leaves 500 - 30 - 55 - 21 = 394, or 197 each with a reference. Of
// an odd rest the text column keeps the extra pixel.
GridColumns Columns(int numberWidth, int idWidth, int gridWidth, bool withReference, const QString& idHeader) {
    GridColumns columns{{numberWidth, idWidth, gridWidth - numberWidth - idWidth - kTextColumnMargin}, 0, idHeader};
    if (withReference) {
        columns.referenceWidth = columns.widths[2] / 2;
        columns.widths[2] -= columns.referenceWidth;
    }
    return columns;
}
}  // namespace

GridColumns TextDbColumns(int gridWidth, ColumnNeeds needs, bool withReference) {
    return Columns(std::max(30, needs.number), std::max(55, needs.id), gridWidth, withReference, QStringLiteral("ID"));
}

GridColumns CarFileColumns(int gridWidth, ColumnNeeds needs, bool withReference) {
    // The ID width is fixed at 0, so needs.id has no effect here.
    return Columns(std::max(21, needs.number), 0, gridWidth, withReference, QString());
}

GridColumns ColumnsFor(FileKind kind, int gridWidth, ColumnNeeds needs, bool withReference) {
    switch (kind) {
        case FileKind::Text: return TextDbColumns(gridWidth, needs, withReference);
        case FileKind::CarIndex:
        case FileKind::CarCyclopedia: return CarFileColumns(gridWidth, needs, withReference);
        case FileKind::None: break;
    }
    return {};
}

}  // namespace vorla
