#include "widgets/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>

#include "widgets/PlainText.h"

namespace vorla {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize hint = QLabel::minimumSizeHint();
    // Lets a layout shrink the label to about one letter and the ellipsis, while the height stays
    // QLabel's.
    return {fontMetrics().horizontalAdvance(QStringLiteral("M…")), hint.height()};
}

QString ElidedLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool ElidedLabel::IsElided() const {
    return ShownText() != text();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, ShownText());
}

bool ElidedLabel::event(QEvent* event) {
    // The whole text where it is shortened; a tool tip set from outside otherwise.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && IsElided()) {
        ShowPlainToolTip(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

}  // namespace vorla
