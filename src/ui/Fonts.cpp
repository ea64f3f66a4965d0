/*
 * Picks a font by family name and point size, or a stretched substitute from a short list of
 * families when that name is not installed.
 */
#include "ui/Fonts.h"

#include <QFontDatabase>

namespace vorla {

QFont DesignedFont(const QString& family, int points, int substituteStretch) {
    if (QFontDatabase::hasFamily(family)) return QFont(family, points);
    QFont substitute = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const QString& candidate :
         {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans")}) {
        if (QFontDatabase::hasFamily(candidate)) {
            substitute = QFont(candidate);
            break;
        }
    }
    // Set after the loop, because picking a candidate replaces the whole font object.
    substitute.setPointSize(points);
    substitute.setStretch(substituteStretch);
    return substitute;
}

}  // namespace vorla
