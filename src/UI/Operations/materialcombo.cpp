/*
 * Fills material lists and restores stored step settings for the options dialogs. The item data
 * links the two: fill stores a material's id there, getMaterialId reads it back and loadMaterial
 * searches it. The class keeps no state of its own, so it works on the combo box, spin box and
 * parameter map passed in.
 */
#include "UI/Operations/materialcombo.h"

#include "Model/Materials/materialfactory.h"
#include "Model/Process/process.h"

#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QPixmap>

namespace Ui {
namespace Operations {

void MaterialCombo::fill(QComboBox* combo, const std::vector<Model::Materials::Material>& materials)
{
    for (const Model::Materials::Material& material : materials) {
        const float* rgba = material.getColor();
        QPixmap swatch(100, 100);
        // Colour parts are scaled from 0..1 to 0..255 and truncated: 0.5 gives 127.
        swatch.fill(QColor(static_cast<int>(rgba[0] * 255), static_cast<int>(rgba[1] * 255),
                           static_cast<int>(rgba[2] * 255), static_cast<int>(rgba[3] * 255)));
        combo->addItem(QIcon(swatch), material.getName(),
                       QVariant(static_cast<unsigned>(material.getId())));
    }
}

std::vector<Model::Materials::Material> MaterialCombo::catalogueMaterials()
{
    return Model::Materials::MaterialFactory::getInstance()->getMaterials();
}

std::vector<Model::Materials::Material>
MaterialCombo::processMaterials(const Model::Process::Process& process,
                                const std::set<int>& leftOut)
{
    std::vector<Model::Materials::Material> result;
    for (const Model::Materials::Material& material : process.getCompatibleMaterials())
        if (leftOut.count(material.getId()) == 0)
            result.push_back(material);
    return result;
}

// 0 stands for no selection and also for item data that is not a number, so a caller cannot tell
// these from a material with id 0.
unsigned MaterialCombo::getMaterialId(const QComboBox* combo)
{
    if (combo->currentIndex() < 0)
        return 0;
    bool converted = false;
    const unsigned id = combo->currentData().toUInt(&converted);
    return converted ? id : 0;
}

bool MaterialCombo::isPresent(const Parameters& parameters, const QString& key)
{
    const auto found = parameters.find(key);
    // An invalid QVariant counts as absent, which keeps a blank entry from resetting a widget.
    return found != parameters.end() && found->second.isValid();
}

void MaterialCombo::loadValue(QDoubleSpinBox* spinBox, const Parameters& parameters,
                              const QString& key)
{
    // setValue clamps to the spin box's range, and text that is no number arrives as 0.
    if (isPresent(parameters, key))
        spinBox->setValue(parameters.at(key).toDouble());
}

void MaterialCombo::loadMaterial(QComboBox* combo, const Parameters& parameters,
                                 const QString& baseName)
{
    const QString idKey = baseName + QStringLiteral("_Id");
    if (isPresent(parameters, idKey)) {
        const unsigned id = parameters.at(idKey).toUInt();
        // The search runs on after a hit, so of two entries with the same id the last is selected.
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemData(i).toUInt() == id)
                combo->setCurrentIndex(i);
        return;
    }
    if (isPresent(parameters, baseName)) {
        const QString name = parameters.at(baseName).toString();
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i) == name)
                combo->setCurrentIndex(i);
    }
}

} // namespace Operations
} // namespace Ui
