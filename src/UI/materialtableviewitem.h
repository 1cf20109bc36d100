#pragma once

#include "Model/Materials/material.h"

#include <QAbstractTableModel>
#include <QModelIndex>
#include <QVariant>

#include <vector>

namespace Ui {

// MaterialTableViewItem: the table of the material management dialog, one
// row per material of a working copy of the catalogue, taken in ascending id
// when the model is made. Columns: id, name, colour, density, Young's
// modulus, Poisson ratio. Ids never change; colours always can; names and
// the three constants only of materials the user added (id 2000 or higher).
// Nothing reaches the catalogue until the dialog's owner stores the copy.
// The edit role gives the shown value (the constants as exact text), so an
// editor opens on what it edits.
class MaterialTableViewItem : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        IdColumn = 0,
        NameColumn = 1,
        ColorColumn = 2,
        DensityColumn = 3,
        YoungModulusColumn = 4,
        PoissonRatioColumn = 5
    };
    // Materials below this id are built in; their names and constants stay.
    static constexpr int firstAddedId = 2000;

    explicit MaterialTableViewItem(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Adds count materials "New Material" with fresh ids at the end of the
    // list, whatever row is asked for, and announces them there.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool insertColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;

    std::vector<Model::Materials::Material>& getMaterials() { return materials; }

private:
    bool isInList(const QModelIndex& index) const;
    int freshId() const;

    std::vector<Model::Materials::Material> materials;
};

} // namespace Ui
