/*
 * Chooses a font for a designed look and narrows button captions to the room they have.
 */
#include "widgets/Fonts.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>

namespace vorla {

QFont DesignedFont(const QString& family, int points, int substituteStretch) {
    if (QFontDatabase::hasFamily(family)) return QFont(family, points);
    QFont substitute = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The first family found wins; with none, the system's general font is sized and stretched
    // instead.
    for (const QString& candidate :
         {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans")}) {
        if (QFontDatabase::hasFamily(candidate)) {
            substitute = QFont(candidate);
            break;
        }
    }
    substitute.setPointSize(points);
    substitute.setStretch(substituteStretch);
    return substitute;
}

void FitCaption(QAbstractButton* button) {
    QFont font = button->font();
    // Measuring unstretched keeps repeated calls from narrowing further each time.
    font.setStretch(QFont::Unstretched);
    const int room = button->width() - 2 * QFontMetrics(font).averageCharWidth();
    const int needed = QFontMetrics(font).horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
    // Room 60 for a needed 80 gives 75 percent; room 40 would give 50 and is held at 60.
    if (needed > room && needed > 0) font.setStretch(std::max(60, 100 * room / needed));
    button->setFont(font);
}

}  // namespace vorla
