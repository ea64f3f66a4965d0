/*
 * Gives group boxes a proxy style that lifts the title, and a title check box with it, and leaves
 * the rest to the base style.
 */
#include "ui/GroupBoxStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QProxyStyle>
#include <QStyleFactory>

namespace vorla {

namespace {
class FittedTitleStyle final : public QProxyStyle {
public:
    // A fresh instance of the application's style, because QProxyStyle takes ownership of its
    // base.
    FittedTitleStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control == CC_GroupBox && (part == SC_GroupBoxLabel || part == SC_GroupBoxCheckBox)) rect.translate(0, -2);
        return rect;
    }
};
}  // namespace

void FitGroupBoxTitle(QGroupBox* box) {
    // One style serves all boxes. setStyle() takes no ownership, so the application object owns it
    // and must exist before the first call.
    static FittedTitleStyle* const style = [] {
        auto* created = new FittedTitleStyle;
        created->setParent(QCoreApplication::instance());
        return created;
    }();
    box->setStyle(style);
}

}  // namespace vorla
