// TForm1's language routine: applies the German or English texts to both windows.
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

#include "find/Unit2.h"
#include "data/TableLayout.h"
#include "widgets/ApplicationTitle.h"
#include "widgets/Fonts.h"
#include "mainwindow/EntryTableModel.h"
#include "mainwindow/StringGrid.h"
#include "mainwindow/Unit1.h"

namespace vorla {

void TForm1::RadioGroup1Click() {
    const int index = RadioGroup1ItemIndex();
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
    UiTexts.ProgramName = texts.programName;
    const QString caption = UiTexts.ProgramName + QLatin1Char(' ') + UiTexts.ProgramVersion;
    setWindowTitle(caption);
    SetApplicationTitle(caption);

    // 2. Menu items, tool button hints, the dialog's caption and mode buttons, the open
    //    dialog's title.
    MM1->setTitle(texts.menuFile);
    MM11->setText(texts.menuOpen);
    MM12->setText(texts.menuSave);
    MM14->setText(texts.menuExit);
    MM2->setTitle(texts.menuEdit);
    MM23->setText(texts.menuFindReplace);
    MM24->setText(texts.menuAddString);
    MM25->setText(texts.menuDeleteString);
    MM21->setText(texts.menuApply);
    MM22->setText(texts.menuResetAll);
    MMUndo->setText(texts.menuUndo);
    MMRedo->setText(texts.menuRedo);
    MMOpenReference->setText(texts.menuOpenReference);
    MMCloseReference->setText(texts.menuCloseReference);
    MMSaveAs->setText(texts.menuSaveAs);
    MMRecent->setTitle(texts.menuRecent);
    MMFindNext->setText(texts.menuFindNext);
    MMFindPrevious->setText(texts.menuFindPrevious);
    MMExport->setText(texts.menuExport);
    MMImport->setText(texts.menuImport);
    MMNextUntranslated->setText(texts.menuNextUntranslated);
    MMCopyReference->setText(texts.menuCopyReference);
    MMAddMissing->setText(texts.menuAddMissing);
    MMSearchBar->setText(texts.menuSearchBar);
    EditSearch->setPlaceholderText(texts.searchPlaceholder);
    MMFilterAll->setText(texts.filterAll);
    MMFilterUntranslated->setText(texts.filterUntranslated);
    MMFilterWarnings->setText(texts.filterWarnings);
    MMCodePage->setTitle(texts.menuCodePage);
    MMReferenceCodePage->setTitle(texts.menuReferenceCodePage);
    MM3->setTitle(texts.menuHelp);
    MM31->setText(texts.menuAbout);
    // The tool buttons share the menu's actions: their hints are the actions' tool tips.
    MM11->setToolTip(texts.hintOpen);
    MM12->setToolTip(texts.hintSave);
    MM23->setToolTip(texts.hintFindReplace);
    MM31->setToolTip(texts.hintAbout);
    MM14->setToolTip(texts.hintExit);
    // The find-and-replace dialog applies the texts it shows itself.
    if (Form2 != nullptr) Form2->ApplyLanguage(texts);
    OpenDialog1->Title = texts.openDialogTitle;

    // 3. The number column's header, at once also in a cleared table.
    UiTexts.ColumnNoHeader = texts.columnNoHeader;
    StringGrid1->Model()->SetHeaderText(kNumberColumn, UiTexts.ColumnNoHeader);

    // 4. The message texts; the two that name files are composed when they are shown.
    UiTexts.SaveErrorText = texts.saveErrorText;
    UiTexts.SaveErrorCaption = texts.saveErrorCaption;
    UiTexts.LoadErrorCaption = texts.loadErrorCaption;
    UiTexts.AboutText = ComposeAboutText(texts, UiTexts.ProgramName, UiTexts.ProgramVersion);
    UiTexts.AboutCaption = texts.aboutCaption;
    UiTexts.SavePromptCaption = texts.savePromptCaption;

    // 5. The other captions; the table group shows the open file's path while one is open.
    RadioGroup1->setTitle(texts.languageCaption);
    if (Doc.CurrentFileName().empty()) GroupBox1->setTitle(texts.fileGroupCaption);
    Button1->setText(texts.applyButton);
    Button2->setText(texts.resetAllButton);
    GroupBox3->setTitle(texts.addGroupCaption);
    Button4->setText(texts.addButton);
    Button5->setText(texts.deleteButton);
    OpenDialog1->Filter = texts.openDialogFilter;
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(Button1), static_cast<QAbstractButton*>(Button2),
                                    static_cast<QAbstractButton*>(Button4), static_cast<QAbstractButton*>(Button5)}) {
        FitCaption(button);
    }
    ShowFileCaption();

    // Translating against a reference: the grid's status tips, the reference column, the
    // counts and the current row's warnings.
    StringGrid1->Model()->SetStatusTexts(
        {texts.tipUntranslated, texts.tipWarning, texts.tipNotInReference},
        {texts.warningPlaceholders, texts.warningTags, texts.warningBlanks, texts.warningLineBreaks});
    StringGrid1->Model()->SetHeaderText(EntryTableModel::kReferenceColumn, texts.referenceHeader);
    ApplyMemoryTexts(texts);
    ShowStatusCounts();
    ShowRowInfo();
}

}  // namespace vorla
