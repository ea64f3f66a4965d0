#pragma once

#include <QObject>

namespace vorla {

// The visual-styles component of the main window. Qt already draws every control in the
// platform's current style, so what remains are its two checks: its owner must be a form
// (a top-level window), and a form may own only one.
class VisualStyles final : public QObject {
    Q_OBJECT
public:
    explicit VisualStyles(QObject* owner);
};

}  // namespace vorla
