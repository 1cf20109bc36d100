#pragma once

#include "Model/Materials/material.h"

#include <QString>
#include <QVariant>

#include <map>
#include <set>
#include <vector>

class QComboBox;
class QDoubleSpinBox;

namespace Model {
namespace Process {
class Process;
}
} // namespace Model

namespace Ui {
namespace Operations {

// MaterialCombo: how the options dialogs of the process steps offer
// materials and read stored step parameters. A material entry shows a
// 100 x 100 swatch of the material's colour and its name and carries its id;
// a stored material is found by its id key first and by its name key only
// when there is no id.
class MaterialCombo
{
public:
    using Parameters = std::map<QString, QVariant>;

    // Appends one entry per material, in the given order.
    static void fill(QComboBox* combo, const std::vector<Model::Materials::Material>& materials);
    // Every material of the catalogue, in ascending id.
    static std::vector<Model::Materials::Material> catalogueMaterials();
    // The process's compatible materials in its list order, skipping ids the
    // material catalogue does not know and the ids left out.
    static std::vector<Model::Materials::Material>
    processMaterials(const Model::Process::Process& process,
                     const std::set<int>& leftOut = std::set<int>());

    // The id of the current entry; 0 for an empty list.
    static unsigned getMaterialId(const QComboBox* combo);

    // Whether the map holds a valid value under the key.
    static bool isPresent(const Parameters& parameters, const QString& key);
    // Sets the spin box from the key when it is present.
    static void loadValue(QDoubleSpinBox* spinBox, const Parameters& parameters,
                          const QString& key);
    // Selects the material stored under the base name: by "<base>_Id" when
    // present (an id no entry carries changes nothing), else by "<base>".
    static void loadMaterial(QComboBox* combo, const Parameters& parameters,
                             const QString& baseName);
};

} // namespace Operations
} // namespace Ui
