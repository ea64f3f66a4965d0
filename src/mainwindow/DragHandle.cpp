#include "mainwindow/DragHandle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace vorla {

DragHandle::DragHandle(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), orientation_(orientation) {
    setCursor(orientation == Qt::Vertical ? Qt::SplitVCursor : Qt::SplitHCursor);
    setAttribute(Qt::WA_Hover);
}

void DragHandle::paintEvent(QPaintEvent*) {
    // As the style draws a splitter's handle.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    if (orientation_ == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    if (pressedAt_) option.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
}

void DragHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressedAt_ = event->globalPosition().toPoint();
    emit pressed();
    update();
}

void DragHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_) return QWidget::mouseMoveEvent(event);
    const QPoint moved = event->globalPosition().toPoint() - *pressedAt_;
    emit dragged(orientation_ == Qt::Vertical ? moved.y() : moved.x());
}

void DragHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) return QWidget::mouseReleaseEvent(event);
    mouseMoveEvent(event);
    pressedAt_.reset();
    update();
}

}  // namespace vorla
