/*
 * Turns an exception from a handler into one error box, and stops a failure of that box as well.
 */
#include "widgets/ErrorReport.h"

#include <exception>
#include <new>

#include "widgets/ApplicationTitle.h"
#include "widgets/DialogService.h"
#include "platform/PathNames.h"

namespace vorla {

QString ErrorReportText(const QString& message) {
    // Compares character codes: "Failed" and "Failed?" gain a full stop ('?' is 63, '.' is 46),
    // "Failed!" ('!' is 33) does not.
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + QLatin1Char('.');
    return message;
}

void RunGuarded(QWidget* parent, DialogService& dialogs, const std::function<void()>& handler) {
    QString message;
    // std::bad_alloc derives from std::exception, so its clause must come first.
    try {
        handler();
        return;
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("Out of memory");
    } catch (const std::exception& error) {
        message = platform::SystemText(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    try {
        dialogs.ShowMessage(parent, ErrorReportText(message), ApplicationTitle(), MessageIcon::Error,
                            MessageButtons::Ok);
    } catch (...) {
        // Nothing may leave the guard; a report that cannot be shown is dropped.
    }
}

}  // namespace vorla
