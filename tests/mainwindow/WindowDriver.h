#pragma once

// The windows as a user reaches them: every control found by its objectName, text typed
// with real key events, commands chosen through their actions (which do nothing while the
// availability rules switch them off), rows chosen with a click in the grid.

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <stdexcept>
#include <string>

#include "findreplace/FindReplaceDialog.h"
#include "mainwindow/EntryGrid.h"
#include "mainwindow/DragHandle.h"
#include "mainwindow/EntryTableModel.h"
#include "mainwindow/GrowingTextLine.h"
#include "mainwindow/MainWindow.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ProgressIndicator.h"
#include "widgets/VisualStyles.h"

namespace vorla::test {

// Finds the child of `root` named `objectName`; a missing one fails the test that asked.
template <class T>
T* FindNamed(const QObject& root, const QString& objectName) {
    // The search covers all descendants, not just direct children, and matches both the exact name
    // and the type T. A control with the right name but another class counts as missing. With two
    // matches one of them is returned without a complaint, so names have to stay unique below a
    // root.
    T* found = root.findChild<T*>(objectName);
    if (found == nullptr) {
        // Thrown instead of returning null, because the accessors are dereferenced straight away:
        // GoogleTest reports the exception as a failure of the running test, where a null pointer
        // would crash the whole run. The message gives class, name and root, which tells a renamed
        // control from a search in the wrong window.
        throw std::logic_error("no " + std::string(T::staticMetaObject.className()) + " named \"" +
                               objectName.toStdString() + "\" in " + root.objectName().toStdString());
    }
    // The object still belongs to the window's tree. Callers must not delete it or keep the
    // pointer beyond the window's life.
    return found;
}

class MainWindowDriver {
public:
    // The window must outlive the driver. Where both are members of one struct, the window has to
    // be declared first.
    explicit MainWindowDriver(MainWindow& window) : window_(window) {}

    // The general form behind the named accessors, also usable for a control that has none. T has
    // to be given by the caller, since it can't be deduced from the name.
    template <class T>
    T* find(const char* objectName) const {
        return FindNamed<T>(window_, QString::fromLatin1(objectName));
    }
    // Takes a QString where find() takes a literal, because the names of the code page items are
    // put together at run time.
    QAction* action(const QString& objectName) const { return FindNamed<QAction>(window_, objectName); }

    // --- The controls, by their role ---
    QWidget* clientArea() const { return find<QWidget>("ClientArea"); }
    QToolBar* toolBar() const { return find<QToolBar>("ToolBar1"); }
    QToolButton* openButton() const { return find<QToolButton>("ToolButton1"); }
    QToolButton* saveButton() const { return find<QToolButton>("ToolButton2"); }
    QToolButton* findButton() const { return find<QToolButton>("ToolButton5"); }
    QToolButton* aboutButton() const { return find<QToolButton>("ToolButton3"); }
    QToolButton* exitButton() const { return find<QToolButton>("ToolButton4"); }
    QProgressBar* progressBar() const { return find<QProgressBar>("ProgressBar1"); }
    QFrame* gaugePanel() const { return find<QFrame>("Panel1"); }
    PercentGauge* gauge() const { return find<PercentGauge>("Gauge1"); }
    QGroupBox* languageBox() const { return find<QGroupBox>("RadioGroup1"); }
    QButtonGroup* languageItems() const { return find<QButtonGroup>("RadioGroup1Items"); }
    QGroupBox* addBox() const { return find<QGroupBox>("GroupBox3"); }
    QLineEdit* addLine() const { return find<QLineEdit>("Edit3"); }
    QPushButton* addButton() const { return find<QPushButton>("Button4"); }
    QGroupBox* tableBox() const { return find<QGroupBox>("GroupBox1"); }
    EntryGrid* grid() const { return find<EntryGrid>("StringGrid1"); }
    QLineEdit* searchLine() const { return find<QLineEdit>("EditSearch"); }
    GrowingTextLine* referenceLine() const { return find<GrowingTextLine>("EditReference"); }
    GrowingTextLine* editorLine() const { return find<GrowingTextLine>("Edit1"); }
    DragHandle* gridEditorHandle() const { return find<DragHandle>("SplitterGridEditor"); }
    DragHandle* editorPanesHandle() const { return find<DragHandle>("SplitterEditorPanes"); }
    DragHandle* panesHandle() const { return find<DragHandle>("SplitterLists"); }
    QLabel* rowInfoLabel() const { return find<QLabel>("LabelRowInfo"); }
    QLabel* bytesLabel() const { return find<QLabel>("LabelBytes"); }
    QPushButton* applyButton() const { return find<QPushButton>("Button1"); }
    QPushButton* deleteButton() const { return find<QPushButton>("Button5"); }
    QPushButton* resetButton() const { return find<QPushButton>("Button2"); }
    QStatusBar* statusBar() const { return find<QStatusBar>("StatusBar1"); }
    QLabel* clockLabel() const { return find<QLabel>("StatusText"); }
    ElidedLabel* progressLabel() const { return find<ElidedLabel>("LabelProgress"); }
    ElidedLabel* statusCountsLabel() const { return find<ElidedLabel>("LabelStatusCounts"); }
    QTimer* clockTimer() const { return find<QTimer>("Timer1"); }
    OpenDialogTexts* openDialogTexts() const { return find<OpenDialogTexts>("OpenDialog1"); }
    ToolBarImages* toolBarImages() const { return find<ToolBarImages>("ImageList1"); }
    QMenuBar* menuBar() const { return find<QMenuBar>("MainMenu1"); }
    QMenu* fileMenu() const { return find<QMenu>("MM1"); }
    QMenu* editMenu() const { return find<QMenu>("MM2"); }
    QMenu* helpMenu() const { return find<QMenu>("MM3"); }
    QMenu* codePageMenu() const { return find<QMenu>("MMCodePage"); }
    QMenu* referenceCodePageMenu() const { return find<QMenu>("MMReferenceCodePage"); }
    QAction* openAction() const { return find<QAction>("MM11"); }
    QAction* saveAction() const { return find<QAction>("MM12"); }
    QAction* saveAsAction() const { return find<QAction>("MMSaveAs"); }
    QMenu* recentMenu() const { return find<QMenu>("MMRecent"); }
    QAction* openReferenceAction() const { return find<QAction>("MMOpenReference"); }
    QAction* closeReferenceAction() const { return find<QAction>("MMCloseReference"); }
    QAction* exportAction() const { return find<QAction>("MMExport"); }
    QAction* importAction() const { return find<QAction>("MMImport"); }
    QAction* exitAction() const { return find<QAction>("MM14"); }
    QAction* findReplaceAction() const { return find<QAction>("MM23"); }
    QAction* addEntryAction() const { return find<QAction>("MM24"); }
    QAction* deleteEntryAction() const { return find<QAction>("MM25"); }
    QAction* applyAction() const { return find<QAction>("MM21"); }
    QAction* resetAction() const { return find<QAction>("MM22"); }
    QAction* undoAction() const { return find<QAction>("MMUndo"); }
    QAction* redoAction() const { return find<QAction>("MMRedo"); }
    QAction* nextUntranslatedAction() const { return find<QAction>("MMNextUntranslated"); }
    QAction* copyReferenceAction() const { return find<QAction>("MMCopyReference"); }
    QAction* markDecisionAction() const { return find<QAction>("MMMarkDecision"); }
    QAction* ignoreWarningsAction() const { return find<QAction>("MMIgnoreWarnings"); }
    QAction* pretranslateAction() const { return find<QAction>("MMPretranslate"); }
    QAction* addMissingAction() const { return find<QAction>("MMAddMissing"); }
    QAction* searchBarAction() const { return find<QAction>("MMSearchBar"); }
    QAction* findNextAction() const { return find<QAction>("MMFindNext"); }
    QAction* findPreviousAction() const { return find<QAction>("MMFindPrevious"); }
    QAction* filterAllAction() const { return find<QAction>("MMFilterAll"); }
    QAction* filterUntranslatedAction() const { return find<QAction>("MMFilterUntranslated"); }
    QAction* filterWarningsAction() const { return find<QAction>("MMFilterWarnings"); }
    QAction* filterSpellingAction() const { return find<QAction>("MMFilterSpelling"); }
    QAction* filterInconsistentAction() const { return find<QAction>("MMFilterInconsistent"); }
    QActionGroup* filterActions() const { return find<QActionGroup>("FilterItems"); }
    QMenu* toolsMenu() const { return find<QMenu>("MMTools"); }
    QAction* suggestion1Action() const { return find<QAction>("MMSuggestion1"); }
    QAction* suggestion2Action() const { return find<QAction>("MMSuggestion2"); }
    QAction* suggestion3Action() const { return find<QAction>("MMSuggestion3"); }
    QMenu* dictionaryMenu() const { return find<QMenu>("MMDictionary"); }
    QListWidget* suggestionsList() const { return find<QListWidget>("ListSuggestions"); }
    QListWidget* otherLanguagesList() const { return find<QListWidget>("ListOtherLanguages"); }
    QListWidget* glossaryList() const { return find<QListWidget>("ListGlossary"); }
    ElidedLabel* spellingLabel() const { return find<ElidedLabel>("LabelSpelling"); }
    QActionGroup* codePageActions() const { return find<QActionGroup>("CodePageItems"); }
    QActionGroup* referenceCodePageActions() const { return find<QActionGroup>("ReferenceCodePageItems"); }
    QAction* aboutAction() const { return find<QAction>("MM31"); }
    VisualStyles* visualStyles() const { return find<VisualStyles>("WinXP1"); }
    QAction* codePageItem(int number) const { return action(QStringLiteral("CodePage%1").arg(number)); }
    QAction* referenceCodePageItem(int number) const {
        return action(QStringLiteral("ReferenceCodePage%1").arg(number));
    }

    // --- Verbs ---
    // Chooses a command as its menu item or key would: nothing happens while it is not
    // available.
    void choose(QAction* command) const { command->trigger(); }
    // Text typed into the editor line, key by key (ASCII: what QTest can type).
    void type(const QString& text) const { QTest::keyClicks(editorLine(), text); }
    // Text beyond ASCII over the editor line's whole text, as a keyboard layout or an input
    // method gives it.
    void typeOverEditorLine(const QString& text) const {
        editorLine()->selectAll();
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(editorLine(), &typed);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(editorLine(), key, modifiers);
    }
    // The mouse drags `handle` by `distance` (down and right positive), as a splitter's
    // handle is dragged: pressed in its middle, moved, let go where it was moved to.
    static void drag(QWidget* handle, const QPoint& distance) {
        const QPoint from = handle->mapToGlobal(handle->rect().center());
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, handle->mapFromGlobal(from));
        const QPoint to = from + distance;
        QTest::mouseMove(handle, handle->mapFromGlobal(to));
        // The handle moved with the parts it sizes.
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, handle->mapFromGlobal(to));
    }
    // The tool tip `widget` shows for the mouse resting at `at` (its own coordinates), as it
    // reads on the screen: one that Qt takes for formatted text reads as it renders.
    static QString shownToolTip(QWidget* widget, const QPoint& at) {
        QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &help);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        if (!Qt::mightBeRichText(tip)) return tip;
        QTextDocument shown;
        shown.setHtml(tip);
        return shown.toPlainText();
    }
    // A click on table row `row` in the grid, on its first cell that can be chosen, scrolled
    // to first as a user would.
    void clickRow(int row) const {
        EntryGrid* view = grid();
        const EntryTableModel* model = view->Model();
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(model->ModelRow(row), column);
            if (!(model->flags(index) & Qt::ItemIsSelectable) || view->isColumnHidden(column) ||
                view->columnWidth(column) == 0) {
                continue;
            }
            view->scrollTo(index);
            const QRect cell = view->visualRect(index);
            if (!cell.isValid()) break;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            return;
        }
        throw std::logic_error("row " + std::to_string(row) + " is not shown in the grid");
    }

private:
    MainWindow& window_;
};

class FindDialogDriver {
public:
    explicit FindDialogDriver(FindReplaceDialog& dialog) : dialog_(dialog) {}

    template <class T>
    T* find(const char* objectName) const {
        return FindNamed<T>(dialog_, QString::fromLatin1(objectName));
    }

    QPushButton* closeButton() const { return find<QPushButton>("Button1"); }
    QGroupBox* findBox() const { return find<QGroupBox>("GroupBox2"); }
    QRadioButton* downButton() const { return find<QRadioButton>("RadioButton1"); }
    QRadioButton* upButton() const { return find<QRadioButton>("RadioButton2"); }
    QLineEdit* searchLine() const { return find<QLineEdit>("Edit2"); }
    QPushButton* findButton() const { return find<QPushButton>("Button3"); }
    QRadioButton* byNumberButton() const { return find<QRadioButton>("RadioButton3"); }
    QRadioButton* byIdButton() const { return find<QRadioButton>("RadioButton4"); }
    QRadioButton* byTextButton() const { return find<QRadioButton>("RadioButton5"); }
    QGroupBox* replaceBox() const { return find<QGroupBox>("GroupBox1"); }
    QLabel* replaceLabel() const { return find<QLabel>("Label1"); }
    QLabel* replacementLabel() const { return find<QLabel>("Label2"); }
    QLineEdit* replaceLine() const { return find<QLineEdit>("Edit1"); }
    QLineEdit* replacementLine() const { return find<QLineEdit>("Edit3"); }
    QPushButton* replaceAllButton() const { return find<QPushButton>("Button2"); }
    QCheckBox* matchCaseBox() const { return find<QCheckBox>("CheckMatchCase"); }
    QCheckBox* wholeWordsBox() const { return find<QCheckBox>("CheckWholeWords"); }

private:
    // Not owned: the dialog must outlive the driver.
    FindReplaceDialog& dialog_;
};

}  // namespace vorla::test
