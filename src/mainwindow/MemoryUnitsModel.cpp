#include "mainwindow/MemoryUnitsModel.h"

#include <QDateTime>

#include <algorithm>

#include "document/LineBreaks.h"
#include "mainwindow/MemoryDisplay.h"
#include "platform/Charset.h"

namespace vorla {

MemoryUnitsModel::MemoryUnitsModel(QObject* parent) : QAbstractTableModel(parent) {}

void MemoryUnitsModel::setHeaderTexts(const QStringList& texts) {
    headers_ = texts;
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

void MemoryUnitsModel::setDateLocale(const QLocale& locale) {
    dateLocale_ = locale;
    if (!units_.empty()) emit dataChanged(index(0, kDateColumn), index(rowCount() - 1, kDateColumn));
}

void MemoryUnitsModel::setUnits(std::vector<memory::StoredUnit> units) {
    beginResetModel();
    units_ = std::move(units);
    endResetModel();
}

int MemoryUnitsModel::rowOf(std::int64_t id) const {
    const auto found = std::find_if(units_.begin(), units_.end(), [id](const memory::StoredUnit& unit) { return unit.id == id; });
    return found == units_.end() ? -1 : static_cast<int>(found - units_.begin());
}

void MemoryUnitsModel::replaceUnit(std::int64_t oldId, const memory::StoredUnit& unit) {
    const int row = rowOf(oldId);
    if (row < 0) return;
    const int other = unit.id == oldId ? -1 : rowOf(unit.id);
    if (other >= 0) {
        beginRemoveRows(QModelIndex(), row, row);
        units_.erase(units_.begin() + row);
        endRemoveRows();
        return;
    }
    memory::StoredUnit& shown = units_[static_cast<std::size_t>(row)];
    const bool sameTexts = shown.unit.source == unit.unit.source && shown.unit.target == unit.unit.target;
    shown = unit;
    // The row shows the texts already (the correction was shown as it went): an editor open
    // on them meanwhile keeps what is being typed.
    emit dataChanged(index(row, sameTexts ? kLanguagesColumn : 0), index(row, kColumnCount - 1));
}

void MemoryUnitsModel::showTarget(std::int64_t id, const std::string& target) {
    const int row = rowOf(id);
    if (row < 0) return;
    units_[static_cast<std::size_t>(row)].unit.target = target;
    emit dataChanged(index(row, kTargetColumn), index(row, kTargetColumn));
}

void MemoryUnitsModel::removeUnits(const std::vector<std::int64_t>& ids) {
    // From the bottom, so that the rows above keep their numbers.
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (std::find(ids.begin(), ids.end(), units_[static_cast<std::size_t>(row)].id) == ids.end()) continue;
        beginRemoveRows(QModelIndex(), row, row);
        units_.erase(units_.begin() + row);
        endRemoveRows();
    }
}

int MemoryUnitsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(units_.size());
}

int MemoryUnitsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant MemoryUnitsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const memory::MemoryUnit& unit = units_[static_cast<std::size_t>(index.row())].unit;
    const bool display = role == Qt::DisplayRole;
    const bool tip = role == Qt::ToolTipRole;
    if (role == Qt::EditRole && index.column() == kTargetColumn) {
        return QString::fromStdString(ShowLineBreaks(unit.target));
    }
    if (!display && !tip) return {};
    switch (index.column()) {
        case kSourceColumn: return display ? OneLine(platform::TextOfUtf8(unit.source)) : platform::TextOfUtf8(unit.source);
        case kTargetColumn: return display ? OneLine(platform::TextOfUtf8(unit.target)) : platform::TextOfUtf8(unit.target);
        case kLanguagesColumn: {
            if (tip) return {};
            const auto language = [](const std::string& code) {
                return code.empty() ? QStringLiteral("?") : platform::TextOfUtf8(code);
            };
            return language(unit.sourceLanguage) + QStringLiteral(" \u2192 ") + language(unit.targetLanguage);
        }
        case kOriginColumn: {
            if (display) return OriginText(unit.origin, unit.originKey);
            const QString origin = platform::TextOfUtf8(unit.origin);
            return unit.originKey.empty() ? origin : origin + QStringLiteral(", ") + platform::TextOfUtf8(unit.originKey);
        }
        case kDateColumn: {
            const QDateTime when = QDateTime::fromSecsSinceEpoch(unit.time);
            return display ? dateLocale_.toString(when.date(), QLocale::ShortFormat)
                           : dateLocale_.toString(when, QLocale::ShortFormat);
        }
        default: return {};
    }
}

QVariant MemoryUnitsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return headers_[section];
}

Qt::ItemFlags MemoryUnitsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == kTargetColumn) flags |= Qt::ItemIsEditable;
    return flags;
}

bool MemoryUnitsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != kTargetColumn || index.row() >= rowCount()) {
        return false;
    }
    const memory::StoredUnit& stored = units_[static_cast<std::size_t>(index.row())];
    // The breaks the unit has, else its source's: the edit shows them as "↵".
    const std::string target = StoreLineBreaks(value.toString().toStdString(),
                                               ChooseLineBreak(stored.unit.target, stored.unit.source, kLf));
    if (target == stored.unit.target) return false;
    emit targetEdited(stored.id, QString::fromStdString(target));
    return false;
}

}  // namespace vorla
