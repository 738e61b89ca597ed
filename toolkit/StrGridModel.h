#pragma once
// The string grid's cells: texts and objects, kept apart from the number of
// rows shown. Used by the grid and its editor only.

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <map>

// The grid's texts and objects, kept apart from the number of rows shown so
// that rows hidden by a smaller row count come back unchanged.
class TStringGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The grid's shape: a fixed heading column and one of values.
    static constexpr int ColCount = 2;
    static constexpr int FixedCols = 1;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : FRowCount;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : ColCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole)
            return Text(index.column(), index.row());
        return {};
    }
    // Assistive tools read a row by its heading: the fixed column's text,
    // not the row's number.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || section < 0)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (orientation == Qt::Vertical)
            return Text(0, section);
        if (section < FTitles.size())
            return FTitles.at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    void SetTitles(const QStringList& titles) {
        FTitles = titles;
        emit headerDataChanged(Qt::Horizontal, 0, ColCount - 1);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        if (index.column() < FixedCols)
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    QString Text(int col, int row) const {
        const TCell* cell = Find(col, row);
        return cell ? cell->Text : QString();
    }
    void* Object(int col, int row) const {
        const TCell* cell = Find(col, row);
        return cell ? cell->Object : nullptr;
    }
    void SetText(int col, int row, const QString& text) {
        if (!ValidCell(col, row))
            return;
        FCells[row][col].Text = text;
        if (row < FRowCount)
            emit dataChanged(index(row, col), index(row, col), {Qt::DisplayRole});
    }
    void SetObject(int col, int row, void* object) {
        if (ValidCell(col, row))
            FCells[row][col].Object = object;
    }
    void SetRowCount(int count) {
        if (count < FRowCount) {
            beginRemoveRows({}, count, FRowCount - 1);
            FRowCount = count;
            endRemoveRows();
        } else if (count > FRowCount) {
            beginInsertRows({}, FRowCount, count - 1);
            FRowCount = count;
            endInsertRows();
        }
    }

private:
    struct TCell {
        QString Text;
        void* Object = nullptr;
    };

    static bool ValidCell(int col, int row) { return col >= 0 && col < ColCount && row >= 0; }
    const TCell* Find(int col, int row) const {
        if (!ValidCell(col, row))
            return nullptr;
        const auto found = FCells.find(row);
        return found == FCells.end() ? nullptr : &found->second[col];
    }

    // Sparse: a cell exists once it is written.
    std::map<int, std::array<TCell, ColCount>> FCells;
    QStringList FTitles;
    int FRowCount = 5;
};
