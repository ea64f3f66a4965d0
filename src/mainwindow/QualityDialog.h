#pragma once

#include <QDialog>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "checks/Quality.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vorla {

struct LanguageTexts;

// Tools → Quality overview, not modal: every text database of the document's folder checked
// against the document's reference with the checks file's checks, one file a row with its
// statuses and its findings by check; the findings of the file selected below, where a
// double-click opens the entry (entryChosen). The files are checked on a thread of its own,
// one after another, each shown as it is done; the window never sees the main window.
class QualityDialog final : public QDialog {
    Q_OBJECT
public:
    using Guard = std::function<void(const std::function<void()>&)>;
    // The most findings of one file the list shows.
    static constexpr std::size_t kShownFindings = 10000;

    QualityDialog(QWidget* parent, Guard guard);
    ~QualityDialog() override;

    void applyTexts(const LanguageTexts& texts);
    // Checks the folder of `documentPath` against the reference anew (a check under way is
    // dropped) and shows the window.
    void checkFolder(const std::string& documentPath, const std::string& referencePath, int referenceCodePage);

signals:
    void entryChosen(const QString& path, int row);

private:
    void stopChecking();
    void fileChecked(checks::FileQuality file);
    void showFiles();
    void showFindings();
    void showStatus();

    Guard guard_;
    const LanguageTexts* texts_;
    QLabel* status_;
    QTableWidget* files_;
    QTableWidget* findings_;
    QPushButton* close_;
    std::vector<std::string> paths_;              // the files being checked
    std::vector<checks::FileQuality> checked_;    // as they come
    std::vector<std::string> checkNames_;         // the checks any file found something of, by name
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::uint64_t run_ = 0;  // every check of the folder takes the next; a stale answer is dropped
};

}  // namespace vorla
