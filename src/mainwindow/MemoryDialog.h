#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "memory/Sqlite.h"
#include "memory/TranslationMemory.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace vorla {

class DialogService;
class MemoryUnitsModel;
struct LanguageTexts;

namespace memory {
class MemoryWorker;
}

// The translation memory's own window (Tools → Translation memory...), not modal: the units
// that hold the words typed, found as they are typed, newest first; the selected ones taken
// out, a target corrected in place. Like the panes it never sees the main window: the memory's
// work runs on a worker thread of its own (so that a search never waits behind the
// suggestions' index), its handlers run inside the window's guard, its questions go through
// the DialogService, and memoryCorrected() says that units went or changed.
class MemoryDialog final : public QDialog {
    Q_OBJECT
public:
    using Guard = std::function<void(const std::function<void()>&)>;
    // The most units a search shows.
    static constexpr std::size_t kShownUnits = 200;

    MemoryDialog(QWidget* parent, DialogService& dialogs, Guard guard);
    ~MemoryDialog() override;
    // The window is going: the worker's thread ends meanwhile (a correction asked for is
    // made first). Nothing may be asked after.
    void stopWorker();

    // The database; the worker of another one goes, the next request makes it anew.
    void setMemoryPath(const std::string& path);
    // The texts of the language shown; `german` composes the memory's failures in German.
    void applyTexts(const LanguageTexts& texts, bool german);
    // Shows the window with the focus in the search line, searching. A hidden one takes the
    // languages given (a document's pair; empty for any) as its filters; one showing keeps
    // what the user set.
    void showFor(const std::string& sourceLanguage, const std::string& targetLanguage);

signals:
    // Units were taken out or a target corrected: what the window offers from the memory is
    // to be asked for anew.
    void memoryCorrected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    memory::MemoryWorker& worker();
    // The search line's text in the languages chosen: asked at every change, the answer to an
    // earlier one dropped.
    void requestSearch();
    void searchFound(quint64 requestId, const std::vector<memory::StoredUnit>& units, bool more);
    // Delete: the selected units out, after a question naming how many.
    void deleteSelected();
    void unitsDeleted(quint64 requestId);
    // The current row's target into its editor.
    void editTarget(int row);
    void targetEdited(qint64 id, const QString& target);
    void targetReplaced(quint64 requestId, qint64 oldId, const std::optional<memory::StoredUnit>& unit);
    void failed(quint64 requestId, memory::MemoryError::Kind kind, const QString& message);
    std::vector<std::int64_t> selectedIds() const;
    void showStatus();
    void showAvailability();

    DialogService& dialogs_;
    Guard guard_;
    const LanguageTexts* texts_;
    bool german_ = false;
    std::string memoryPath_;
    std::unique_ptr<memory::MemoryWorker> worker_;  // made on first use
    std::uint64_t lastId_ = 0;                      // every request takes the next
    std::uint64_t searchId_ = 0;                    // the search whose answer is shown or awaited
    bool searched_ = true;                          // its answer came (or none was asked)
    // What the last answer shown said: whether there were more than it shows, or why the
    // memory could not be searched.
    bool answered_ = false;
    bool more_ = false;
    std::optional<std::pair<memory::MemoryError::Kind, QString>> searchFailure_;
    QString note_;  // a word on the last correction, till the next answer
    std::unordered_set<std::uint64_t> deleting_;
    // The corrections on their way: the unit, and its target before.
    struct Correction {
        std::int64_t id = 0;
        std::string target;
    };
    std::unordered_map<std::uint64_t, Correction> correcting_;

    QLabel* searchLabel_;
    QLineEdit* searchLine_;
    QLabel* sourceLanguageLabel_;
    QLineEdit* sourceLanguageLine_;
    QLabel* targetLanguageLabel_;
    QLineEdit* targetLanguageLine_;
    QTableView* results_;
    MemoryUnitsModel* model_;
    QLabel* statusLabel_;
    QPushButton* editButton_;
    QPushButton* deleteButton_;
    QPushButton* closeButton_;
    QTimer* searchingTimer_;  // says it is searching only when it takes a while
};

}  // namespace vorla
