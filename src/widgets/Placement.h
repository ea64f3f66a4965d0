#pragma once

#include <QString>
#include <QWidget>

namespace vorla {

// Creates a control under its designed name at its designed place in its container.
template <typename Widget>
Widget* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

}  // namespace vorla
