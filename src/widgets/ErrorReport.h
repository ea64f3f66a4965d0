#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vorla {

class DialogService;

// The text of the top-level error report: the error's message with a full stop added when
// its last character has a code above that of the full stop.
QString ErrorReportText(const QString& message);

// Runs `handler`; an exception that escapes it is shown in the top-level error report
// (caption = application title, error icon, OK) and the program goes on. Every handler
// that Qt calls runs inside this guard, so no exception ever crosses Qt code.
void RunGuarded(QWidget* parent, DialogService& dialogs, const std::function<void()>& handler);

}  // namespace vorla
