#include "widgets/PlainText.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace vorla {

QString PlainToolTip(const QString& text) {
    if (text.isEmpty()) return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void ShowPlainToolTip(const QPoint& globalPos, const QString& text, QWidget* widget) {
    QToolTip::showText(globalPos, PlainToolTip(text), widget);
}

bool PlainTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    // As Qt's own tip, shown as typed: it stays while the mouse is over the item.
    const QVariant formatted = index.isValid() ? index.data(kFormattedTipRole) : QVariant();
    const QString tip = formatted.isValid()   ? formatted.toString()
                        : index.isValid()     ? PlainToolTip(index.data(Qt::ToolTipRole).toString())
                                              : QString();
    QRect item;
    if (index.isValid()) {
        const QRect shown = view->visualRect(index);
        item = QRect(view->mapToGlobal(shown.topLeft()), shown.size());
    }
    QToolTip::showText(event->globalPos(), tip, view, item);
    event->setAccepted(!tip.isEmpty());
    return event->isAccepted();
}

}  // namespace vorla
