/*
 * Works out the three column widths of a grid from its file kind and outer width, with the text
 * column taking what is left.
 */
#include "ui/GridColumns.h"

namespace vorla {

namespace {
// The text column gets what the other two leave, less this much.
constexpr int kTextColumnMargin = 21;

// With 30, 55 and a grid 400 wide, the text column gets 400 - 30 - 55 - 21 = 294.
GridColumns Columns(int numberWidth, int idWidth, int gridWidth, const QString& idHeader) {
    return {{numberWidth, idWidth, gridWidth - numberWidth - idWidth - kTextColumnMargin}, idHeader};
}
}  // namespace

GridColumns TextDbColumns(int gridWidth) {
    return Columns(30, 55, gridWidth, QStringLiteral("ID"));
}

GridColumns CarFileColumns(int gridWidth) {
    return Columns(21, 0, gridWidth, QString());
}

GridColumns ColumnsFor(FileKind kind, int gridWidth) {
    switch (kind) {
        case FileKind::Text: return TextDbColumns(gridWidth);
        case FileKind::CarIndex:
        case FileKind::CarCyclopedia: return CarFileColumns(gridWidth);
        case FileKind::None: break;
    }
    return {};
}

}  // namespace vorla
