#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

namespace vorla {

// A thin bar between two parts of the window that the mouse drags, as a splitter's handle:
// it lies in the gap between them, takes no focus, and says how far it was dragged since it
// was pressed; the window sizes the parts from that. Vertical: dragged up and down.
class DragHandle final : public QWidget {
    Q_OBJECT
public:
    DragHandle(Qt::Orientation orientation, QWidget* parent);

signals:
    void pressed();
    // Pixels since the press, down or to the right positive.
    void dragged(int distance);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Orientation orientation_;
    std::optional<QPoint> pressedAt_;  // global, while the button is down
};

}  // namespace vorla
