#pragma once

#include <QStyledItemDelegate>

class QPoint;
class QWidget;

namespace vorla {

// Tool tips show the game's texts as typed. Qt takes a tool tip for formatted text when it
// merely looks like some ("Press <B>Enter</B>" comes out bold) and offers no way to say
// it is plain; so a tip is given as formatted text that shows exactly `text`, its blanks
// and line breaks kept. Empty stays empty (no tip).
QString PlainToolTip(const QString& text);
// Shows `text` so at `globalPos` over `widget`.
void ShowPlainToolTip(const QPoint& globalPos, const QString& text, QWidget* widget);

// An item's tool tip made as formatted text already, every text in it escaped (a
// suggestion's source with its differences marked): shown instead of the plain one.
inline constexpr int kFormattedTipRole = Qt::UserRole + 0x7E;

// An item delegate whose items' tool tips show as typed (their texts it draws plain anyway),
// or as kFormattedTipRole gives them.
class PlainTipDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace vorla
