// MainWindow's language routine: applies the German or English texts to both windows.
#include <QAction>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "findreplace/FindReplaceDialog.h"
#include "data/TableLayout.h"
#include "widgets/ApplicationTitle.h"
#include "widgets/Fonts.h"
#include "mainwindow/EntryTableModel.h"
#include "mainwindow/EntryGrid.h"
#include "mainwindow/MainWindow.h"

namespace vorla {

void MainWindow::applyLanguage() {
    const int index = languageIndex();
    if (index != kGerman && index != kEnglish) return;
    const LanguageTexts& texts = TextsOf(static_cast<LanguageIndex>(index));

    // Qt's own texts (file dialog, standard buttons, context menus) follow the language.
    if (index == kGerman) {
        if (qtTranslator_->isEmpty()) {
            static_cast<void>(qtTranslator_->load(QStringLiteral("qtbase_de"),
                                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        }
        QCoreApplication::installTranslator(qtTranslator_);
    } else {
        QCoreApplication::removeTranslator(qtTranslator_);
    }

    // 1. The program name, before the About text is composed from it.
    texts_.ProgramName = texts.programName;
    const QString caption = texts_.ProgramName + QLatin1Char(' ') + texts_.ProgramVersion;
    setWindowTitle(caption);
    SetApplicationTitle(caption);

    // 2. Menu items, tool button hints, the dialog's caption and mode buttons, the open
    //    dialog's title.
    fileMenu_->setTitle(texts.menuFile);
    openAction_->setText(texts.menuOpen);
    saveAction_->setText(texts.menuSave);
    exitAction_->setText(texts.menuExit);
    editMenu_->setTitle(texts.menuEdit);
    findReplaceAction_->setText(texts.menuFindReplace);
    addEntryAction_->setText(texts.menuAddString);
    deleteEntryAction_->setText(texts.menuDeleteString);
    applyAction_->setText(texts.menuApply);
    resetAction_->setText(texts.menuResetAll);
    undoAction_->setText(texts.menuUndo);
    redoAction_->setText(texts.menuRedo);
    openReferenceAction_->setText(texts.menuOpenReference);
    closeReferenceAction_->setText(texts.menuCloseReference);
    saveAsAction_->setText(texts.menuSaveAs);
    recentMenu_->setTitle(texts.menuRecent);
    findNextAction_->setText(texts.menuFindNext);
    findPreviousAction_->setText(texts.menuFindPrevious);
    exportAction_->setText(texts.menuExport);
    importAction_->setText(texts.menuImport);
    nextUntranslatedAction_->setText(texts.menuNextUntranslated);
    copyReferenceAction_->setText(texts.menuCopyReference);
    markDecisionAction_->setText(texts.menuMarkDecision);
    filterInconsistentAction_->setText(texts.filterInconsistent);
    ignoreWarningsAction_->setText(texts.menuIgnoreWarnings);
    addMissingAction_->setText(texts.menuAddMissing);
    searchBarAction_->setText(texts.menuSearchBar);
    searchLine_->setPlaceholderText(texts.searchPlaceholder);
    filterAllAction_->setText(texts.filterAll);
    filterUntranslatedAction_->setText(texts.filterUntranslated);
    filterWarningsAction_->setText(texts.filterWarnings);
    codePageMenu_->setTitle(texts.menuCodePage);
    referenceCodePageMenu_->setTitle(texts.menuReferenceCodePage);
    helpMenu_->setTitle(texts.menuHelp);
    aboutAction_->setText(texts.menuAbout);
    // The tool buttons share the menu's actions: their hints are the actions' tool tips.
    openAction_->setToolTip(texts.hintOpen);
    saveAction_->setToolTip(texts.hintSave);
    findReplaceAction_->setToolTip(texts.hintFindReplace);
    aboutAction_->setToolTip(texts.hintAbout);
    exitAction_->setToolTip(texts.hintExit);
    // The find-and-replace dialog applies the texts it shows itself.
    if (findDialog_ != nullptr) findDialog_->applyLanguage(texts);
    openDialogTexts_->Title = texts.openDialogTitle;

    // 3. The number column's header, at once also in a cleared table.
    texts_.ColumnNoHeader = texts.columnNoHeader;
    grid_->Model()->SetHeaderText(kNumberColumn, texts_.ColumnNoHeader);

    // 4. The message texts; the two that name files are composed when they are shown.
    texts_.SaveErrorText = texts.saveErrorText;
    texts_.SaveErrorCaption = texts.saveErrorCaption;
    texts_.LoadErrorCaption = texts.loadErrorCaption;
    texts_.AboutText = ComposeAboutText(texts, texts_.ProgramName, texts_.ProgramVersion);
    texts_.AboutCaption = texts.aboutCaption;
    texts_.SavePromptCaption = texts.savePromptCaption;

    // 5. The other captions; the table group shows the open file's path while one is open.
    languageBox_->setTitle(texts.languageCaption);
    if (document_.CurrentFileName().empty()) tableBox_->setTitle(texts.fileGroupCaption);
    applyButton_->setText(texts.applyButton);
    resetButton_->setText(texts.resetAllButton);
    addBox_->setTitle(texts.addGroupCaption);
    addButton_->setText(texts.addButton);
    deleteButton_->setText(texts.deleteButton);
    openDialogTexts_->Filter = texts.openDialogFilter;
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(applyButton_), static_cast<QAbstractButton*>(resetButton_),
                                    static_cast<QAbstractButton*>(addButton_), static_cast<QAbstractButton*>(deleteButton_)}) {
        FitCaption(button);
    }
    showFileCaption();

    // Translating against a reference: the grid's status tips, the reference column, the
    // counts and the current row's warnings.
    grid_->Model()->SetStatusTexts(
        {texts.tipUntranslated, texts.tipWarning, texts.tipNotInReference, texts.tipNeedsReview, texts.tipSourceChanged},
        {texts.warningPlaceholders, texts.warningTags, texts.warningBlanks, texts.warningLineBreaks},
        texts.warningInconsistent, [&texts](const CheckFinding& finding) { return FindingText(finding, texts); });
    grid_->Model()->SetHeaderText(EntryTableModel::kReferenceColumn, texts.referenceHeader);
    applyMemoryTexts(texts);
    showStatusCounts();
    showRowInfo();
}

}  // namespace vorla
