#include "widgets/DialogService.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QPushButton>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

namespace vorla {

namespace {
// A message box that may show its text unwrapped: the box grows to its longest line instead
// of breaking an indented line away from its indent. QMessageBox decides on wrapping when it
// is shown, so the decision is taken back there.
class MessageBox final : public QMessageBox {
public:
    MessageBox(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon)
        : QMessageBox(parent), keepLines_(text.contains(QStringLiteral("\n "))) {
        setWindowTitle(caption);
        setTextFormat(Qt::PlainText);
        setText(text);
        switch (icon) {
            case MessageIcon::Information: setIcon(QMessageBox::Information); break;
            case MessageIcon::Error: setIcon(QMessageBox::Critical); break;
            case MessageIcon::Question: setIcon(QMessageBox::Question); break;
        }
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!keepLines_ || label == nullptr || !label->wordWrap()) return;
        label->setWordWrap(false);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        adjustSize();
        setFixedSize(size());
    }

private:
    bool keepLines_;  // a text with indented lines (the About text's list) keeps them whole
};
}  // namespace

MessageAnswer QtDialogService::ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                                           MessageIcon icon, MessageButtons buttons) {
    MessageBox box(parent, text, caption, icon);
    switch (buttons) {
        case MessageButtons::YesNoCancel:
        case MessageButtons::YesNoCancelNoDefault:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(buttons == MessageButtons::YesNoCancel ? QMessageBox::Yes : QMessageBox::No);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MessageButtons::YesNoNoDefault:
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(buttons == MessageButtons::YesNo ? QMessageBox::Yes : QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
            break;
        case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        default:
            if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
            return buttons == MessageButtons::YesNoNoDefault || buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                                                                 : MessageAnswer::Cancel;
    }
}

void QtDialogService::ShowDetails(QWidget* parent, const QString& text, const QString& details, const QString& caption,
                                  MessageIcon icon) {
    MessageBox box(parent, text, caption, icon);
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
    if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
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
    if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
    if (!request.suggestedName.isEmpty()) dialog.selectFile(request.suggestedName);
    // The offered name takes the extension of the file type chosen ("*.xlf": name.xlf).
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const QString suffix = SuffixOfFilter(filter);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (suffix.isEmpty() || name == nullptr || name->text().isEmpty()) return;
        name->setText(QFileInfo(name->text()).completeBaseName() + QLatin1Char('.') + suffix);
    });
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ChosenExchangeFile{dialog.selectedFiles().constFirst(),
                              static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter()))};
}

QString SuffixOfFilter(const QString& filter) {
    const qsizetype open = filter.indexOf(QStringLiteral("(*."));
    if (open < 0) return {};
    const qsizetype end = filter.indexOf(QRegularExpression(QStringLiteral("[ )]")), open + 3);
    return end > open + 3 ? filter.mid(open + 3, end - open - 3) : QString();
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

std::optional<ChosenTerm> QtDialogService::EditTerm(QWidget* parent, const TermDialogRequest& request) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TermDialog"));
    dialog.setWindowTitle(request.caption);
    auto* form = new QFormLayout(&dialog);
    const auto line = [&](const char* name, const QString& label, const QString& text) {
        auto* edit = new QLineEdit(text, &dialog);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMinimumWidth(320);
        form->addRow(label, edit);
        return edit;
    };
    QLineEdit* term = line("EditTerm", request.termLabel, request.term);
    QLineEdit* translation = line("EditTranslation", request.translationLabel, request.translation);
    QLineEdit* note = line("EditNote", request.noteLabel, request.note);
    auto* kind = new QComboBox(&dialog);
    kind->setObjectName(QStringLiteral("ComboKind"));
    kind->addItems(request.kinds);
    form->addRow(request.kindLabel, kind);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(request.okButton);
    buttons->button(QDialogButtonBox::Cancel)->setText(request.cancelButton);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    const auto complete = [=] {
        // A term not to translate is its own translation.
        const bool kept = kind->currentIndex() == 1;
        translation->setEnabled(!kept);
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(!term->text().trimmed().isEmpty() && (kept || !translation->text().trimmed().isEmpty()));
    };
    QObject::connect(term, &QLineEdit::textChanged, &dialog, complete);
    QObject::connect(translation, &QLineEdit::textChanged, &dialog, complete);
    QObject::connect(kind, &QComboBox::currentIndexChanged, &dialog, complete);
    complete();
    (request.term.isEmpty() ? term : translation)->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ChosenTerm{term->text().trimmed(), translation->text().trimmed(), note->text().trimmed(), kind->currentIndex()};
}

}  // namespace vorla
