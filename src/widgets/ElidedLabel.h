#pragma once

#include <QLabel>

namespace vorla {

// A one-line label that shortens its text with an ellipsis where its room ends, never
// cutting it off; the whole text is then its tool tip. Its least width is a few characters,
// so a layout may give it less than its text needs. Its text is plain, shown as typed.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // Whether the text shown is shortened.
    bool IsElided() const;
    // The text as it is drawn.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace vorla
