#include "widgets/GroupBoxStyle.h"

#include <QApplication>

#include <algorithm>
#include <QGroupBox>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QProxyStyle>
#include <QStyleFactory>

namespace vorla {

namespace {
// How far the title stands above where the platform style puts it: clear of the controls
// below, with room above for the dots of a capital umlaut.
constexpr int kTitleLift = 1;
constexpr int kTitleIndent = 6;

class FittedTitleStyle final : public QProxyStyle {
public:
    FittedTitleStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control != CC_GroupBox) return rect;
        // The title a little in from the frame's corner, as the designed look has it.
        if (part == SC_GroupBoxLabel || part == SC_GroupBoxCheckBox) rect.translate(kTitleIndent, -kTitleLift);
        if (part == SC_GroupBoxFrame || part == SC_GroupBoxContents) {
            // The frame line runs through the middle of the title, as in the designed look,
            // so that the controls placed 13 pixels down stand inside it.
            const QRect label = QProxyStyle::subControlRect(control, option, SC_GroupBoxLabel, widget);
            if (!label.isEmpty()) rect.setTop(std::min(rect.top(), label.center().y() - kTitleLift));
        }
        return rect;
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || box == nullptr || !(box->subControls & SC_GroupBoxFrame)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // An etched frame of our own, from the title's middle down (the platform style would
        // put its frame under the title), then the title on a cleared patch.
        const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget).adjusted(0, 0, -2, -2);
        painter->save();
        painter->setPen(box->palette.color(QPalette::Mid));
        painter->drawRect(frame);
        painter->setPen(box->palette.color(QPalette::Light));
        painter->drawRect(frame.translated(1, 1));
        painter->restore();
        const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
        if (!box->text.isEmpty()) painter->fillRect(label.adjusted(-2, 0, 2, 0), box->palette.window());
        QStyleOptionGroupBox rest(*box);
        rest.subControls &= ~SC_GroupBoxFrame;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }
};
}  // namespace

void FitGroupBoxTitle(QGroupBox* box) {
    static FittedTitleStyle* const style = [] {
        auto* created = new FittedTitleStyle;
        created->setParent(QCoreApplication::instance());
        return created;
    }();
    box->setStyle(style);
}

}  // namespace vorla
