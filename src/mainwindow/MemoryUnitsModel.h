#pragma once

#include <QAbstractTableModel>
#include <QLocale>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "memory/TranslationMemory.h"

namespace vorla {

// The units the memory's window found, one a row, newest first: source, target, languages,
// origin, date. Texts show plain and in one line (line breaks as "↵"), whole in their tool
// tips; a document's origin by its folder, file and key, its full path in the tip. The
// target can be edited: the edit is handed on (targetEdited), and the row shows the stored
// unit once the memory took it (replaceUnit).
class MemoryUnitsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kSourceColumn, kTargetColumn, kLanguagesColumn, kOriginColumn, kDateColumn, kColumnCount };

    explicit MemoryUnitsModel(QObject* parent = nullptr);

    // One caption per column; the locale the dates are written in.
    void setHeaderTexts(const QStringList& texts);
    void setDateLocale(const QLocale& locale);

    void setUnits(std::vector<memory::StoredUnit> units);
    const std::vector<memory::StoredUnit>& units() const { return units_; }
    // The row showing unit `id`; -1 when none does.
    int rowOf(std::int64_t id) const;
    // The unit that now holds the texts of unit `oldId` (stored anew with another id): its
    // row shows it. When another row shows that unit already (its target was another unit's
    // target), the row of `oldId` goes.
    void replaceUnit(std::int64_t oldId, const memory::StoredUnit& unit);
    // Unit `id`'s row shows `target` (a correction on its way, or taken back).
    void showTarget(std::int64_t id, const std::string& target);
    void removeUnits(const std::vector<std::int64_t>& ids);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edited target: nothing changes here; targetEdited tells of it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The user changed unit `id`'s target to `target` (line breaks as the unit stores them).
    void targetEdited(qint64 id, const QString& target);

private:
    std::vector<memory::StoredUnit> units_;
    QStringList headers_;
    QLocale dateLocale_;
};

}  // namespace vorla
