#include "widgets/VisualStyles.h"

#include <QWidget>

#include <stdexcept>

namespace vorla {

namespace {
QObject* CheckedOwner(QObject* owner) {
    const auto* form = qobject_cast<QWidget*>(owner);
    if (form == nullptr || !form->isWindow()) throw std::runtime_error("Control parent must be a form!");
    // Counting this one too, two or more are too many.
    if (!owner->findChildren<VisualStyles*>(Qt::FindDirectChildrenOnly).isEmpty()) {
        throw std::runtime_error("Only one instance of VisualStyles allowed on form");
    }
    return owner;
}
}  // namespace

VisualStyles::VisualStyles(QObject* owner) : QObject(CheckedOwner(owner)) {}

}  // namespace vorla
