#include "ui/DialogService.h"

#include <QFileDialog>
#include <QMessageBox>

namespace vorla {

namespace {

// The caption, text and icon of a box.
void SetUpBox(QMessageBox& box, const QString& text, const QString& caption, MessageIcon icon) {
    box.setWindowTitle(caption);
    // An indented line (the About text's list) is kept whole, so that the box grows
    // rather than wrap it without its indent.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (!line.startsWith(QLatin1Char(' '))) continue;
        // No break at a blank, nor after a dash (a word joiner holds it to what follows).
        line.replace(QLatin1Char(' '), QChar(QChar::Nbsp));
        line.replace(QLatin1Char('-'), QStringLiteral("-\u2060"));
    }
    box.setText(lines.join(QLatin1Char('\n')));
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
}

}  // namespace

MessageAnswer QtDialogService::ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                                           MessageIcon icon, MessageButtons buttons) {
    QMessageBox box(parent);
    SetUpBox(box, text, caption, icon);
    if (buttons == MessageButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        default: return buttons == MessageButtons::YesNoCancel ? MessageAnswer::Cancel : MessageAnswer::Ok;
    }
}

void QtDialogService::ShowDetails(QWidget* parent, const QString& text, const QString& details, const QString& caption,
                                  MessageIcon icon) {
    QMessageBox box(parent);
    SetUpBox(box, text, caption, icon);
    box.setStandardButtons(QMessageBox::Ok);
    // Qt shows them in a text area of fixed height that scrolls.
    box.setDetailedText(details);
    box.exec();
}

std::optional<QString> QtDialogService::ChooseFileToOpen(QWidget* parent, const OpenDialogRequest& request) {
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name need not exist: opening it then reports the missing file.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog: each file type shows the names it matches, and a name typed with a
    // wildcard filters the list instead of being opened.
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(QtNameFilters(request.filter));
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<ChosenExchangeFile> QtDialogService::ChooseExchangeFile(QWidget* parent,
                                                                     const ExchangeFileRequest& request) {
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(request.filters);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ChosenExchangeFile{dialog.selectedFiles().constFirst(),
                              static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter()))};
}

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) pattern = pattern.trimmed();
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
    }
    return filters;
}

}  // namespace vorla
