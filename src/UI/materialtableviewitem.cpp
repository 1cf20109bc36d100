/*
 * Serves a private copy of the material catalogue to a table view and takes edits back into that
 * copy. A view asks flags() whether a cell may be edited, opens the editor on the edit-role value
 * from data(), and returns the result through setData(), which announces the change. New rows get
 * their ids from freshId() and go to the end of the list. Row numbers are positions in the vector,
 * so whatever changes its length must be framed by the begin and end calls that views rely on.
 */
#include "UI/materialtableviewitem.h"

#include "Model/Materials/materialfactory.h"

#include <QColor>
#include <QString>

#include <algorithm>

namespace Ui {

namespace {

int channel(float component)
{
    return static_cast<int>(component * 255);
}

// The shortest text that reads back as the same float, so an editor shows
// 1.88e+11 rather than its binary neighbour, and opening one rounds nothing.
// The editor is then a plain line edit.
QVariant editText(float value)
{
    QString text;
    // Nine significant digits are enough to identify any float, so the loop ends with an exact
    // text. 1.88e+11 already matches at six digits, while the float nearest to one third needs
    // eight: 0.33333334. A NaN equals nothing and keeps its last text.
    for (int digits = 6; digits <= 9; ++digits) {
        text = QString::number(static_cast<double>(value), 'g', digits);
        if (text.toFloat() == value)
            break;
    }
    return text;
}

} // namespace

MaterialTableViewItem::MaterialTableViewItem(QObject* parent)
    : QAbstractTableModel(parent),
      materials(Model::Materials::MaterialFactory::getInstance()->getMaterials())
{
}

int MaterialTableViewItem::rowCount(const QModelIndex& parent) const
{
    // Cells have no children: a valid parent must report 0 rows, or the table would look like a
    // tree.
    return parent.isValid() ? 0 : static_cast<int>(materials.size());
}

int MaterialTableViewItem::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 6;
}

bool MaterialTableViewItem::isInList(const QModelIndex& index) const
{
    // An index made by another model, such as a proxy, is refused even if its row and column would
    // fit. Callers can use the row as a vector position after this test.
    return index.isValid() && index.model() == this && index.row() >= 0 && index.column() >= 0 &&
           index.row() < static_cast<int>(materials.size()) && index.column() < columnCount();
}

QVariant MaterialTableViewItem::data(const QModelIndex& index, int role) const
{
    // Editors start from the value they edit, so opening one and leaving it
    // never blanks a name.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !isInList(index))
        return QVariant();
    const Model::Materials::Material& material = materials[static_cast<std::size_t>(index.row())];
    const bool editing = role == Qt::EditRole;
    switch (index.column()) {
    case IdColumn:
        return static_cast<unsigned>(material.getId());
    case NameColumn:
        return material.getName();
    case ColorColumn: {
        const float* rgba = material.getColor();
        return QColor(channel(rgba[0]), channel(rgba[1]), channel(rgba[2]), channel(rgba[3]));
    }
    case DensityColumn:
        // Display gives the number itself and leaves its format to the view; only editing needs
        // the exact text.
        return editing ? editText(material.getDensity()) : QVariant(material.getDensity());
    case YoungModulusColumn:
        return editing ? editText(material.getYoungModulus())
                       : QVariant(material.getYoungModulus());
    case PoissonRatioColumn:
        return editing ? editText(material.getPoissonRatio())
                       : QVariant(material.getPoissonRatio());
    default:
        return QVariant();
    }
}

bool MaterialTableViewItem::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The id is not tested here. The rule that built-in materials keep their names and constants
    // is applied by flags(), which views consult before editing, so code calling setData directly
    // has to respect it itself.
    if (role != Qt::EditRole || !isInList(index))
        return false;
    Model::Materials::Material& material = materials[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case NameColumn:
        material.setName(value.toString());
        break;
    case ColorColumn: {
        const QColor color = value.value<QColor>();
        // Back from 0 to 255 into the range 0 to 1, so 51 is stored as 0.2.
        const float rgba[4] = {color.red() / 255.0f, color.green() / 255.0f, color.blue() / 255.0f,
                               color.alpha() / 255.0f};
        material.setColor(rgba);
        break;
    }
    case DensityColumn:
    case YoungModulusColumn:
    case PoissonRatioColumn: {
        // A text that is no number would otherwise turn into a constant of 0.
        bool ok = false;
        // Text is read with a decimal point whatever the user's locale, which matches what
        // editText writes; "0,3" is refused. The return below comes before any setter, so a
        // refused entry leaves the material as it was.
        const float number = static_cast<float>(value.toDouble(&ok));
        if (!ok)
            return false;
        if (index.column() == DensityColumn)
            material.setDensity(number);
        else if (index.column() == YoungModulusColumn)
            material.setYoungModulus(number);
        else
            material.setPoissonRatio(number);
        break;
    }
    default:
        return false;
    }
    // Reached only after a value was stored; refused edits send no signal.
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

QVariant MaterialTableViewItem::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return QString::number(section + 1);
    switch (section) {
    case IdColumn:
        return QStringLiteral("Material Id");
    case NameColumn:
        return QStringLiteral("Material Name");
    case ColorColumn:
        return QStringLiteral("Color");
    case DensityColumn:
        return QStringLiteral("Density");
    case YoungModulusColumn:
        return QStringLiteral("Young Modulus");
    case PoissonRatioColumn:
        return QStringLiteral("Poisson Ratio");
    default:
        return QStringLiteral("Column %1").arg(section);
    }
}

Qt::ItemFlags MaterialTableViewItem::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (!isInList(index))
        return result;
    // An id of 1999 is still built in, 2000 is not. The id column gets no edit flag in either
    // case.
    const bool added = materials[static_cast<std::size_t>(index.row())].getId() >= firstAddedId;
    switch (index.column()) {
    case ColorColumn:
        return result | Qt::ItemIsEditable;
    case NameColumn:
    case DensityColumn:
    case YoungModulusColumn:
    case PoissonRatioColumn:
        return added ? result | Qt::ItemIsEditable : result;
    default:
        return result;
    }
}

int MaterialTableViewItem::freshId() const
{
    // Free in the catalogue and among the rows added so far.
    const boost::shared_ptr<Model::Materials::MaterialFactory> catalogue =
        Model::Materials::MaterialFactory::getInstance();
    // The catalogue does not know the rows added in this dialog, so its proposal is checked
    // against them too. The loop relies on newMaterialId offering another id when it is asked
    // again.
    for (;;) {
        const int id = catalogue->newMaterialId();
        const bool taken = std::any_of(
            materials.begin(), materials.end(),
            [id](const Model::Materials::Material& material) { return material.getId() == id; });
        if (!taken)
            return id;
    }
}

bool MaterialTableViewItem::insertRows(int row, int count, const QModelIndex& parent)
{
    Q_UNUSED(row);
    if (count < 1 || parent.isValid())
        return false;
    // Announced where the rows land, so views show and edit the right ones.
    const int first = static_cast<int>(materials.size());
    // With 12 rows and a count of 2 this announces rows 12 to 13. The vector may grow only between
    // the begin and end calls, or views would work with a wrong row count.
    beginInsertRows(QModelIndex(), first, first + count - 1);
    // Each id is drawn after the previous row was added, so several rows from one call also get
    // different ids.
    for (int n = 0; n < count; ++n)
        materials.emplace_back(freshId(), QStringLiteral("New Material"), 1.0f, 1.0f, 1.0f,
                               nullptr);
    endInsertRows();
    return true;
}

bool MaterialTableViewItem::insertColumns(int, int, const QModelIndex&)
{
    // The columns are fixed, since data(), setData() and flags() all switch on their numbers.
    return false;
}

bool MaterialTableViewItem::removeColumns(int, int, const QModelIndex&)
{
    return false;
}

} // namespace Ui
