/*
 * Collects the material, thickness, ratio and deposition side of a vapour deposition from a form
 * and hands them out as one parameter struct. The process given at construction supplies the
 * material list and the title, so the combo is already filled when loadParameters() comes to the
 * stored material. Values that are not stored leave the side buttons as they were.
 */
#include "UI/Operations/pvdoptionsdialog.h"

#include "Model/Process/process.h"
#include "Model/Process/processfactory.h"
#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_pvdoptionsdialog.h"

#include <QComboBox>
#include <QRadioButton>

namespace Ui {
namespace Operations {

PVDOptionsDialog::PVDOptionsDialog(const Model::Process::Process& process, QWidget* parent)
    : QDialog(parent), form(new PVDOptionsBaseDialog)
{
    form->setupUi(this);
    fillMaterials(process);
    setWindowTitle(process.getName() + tr(" Options"));
}

// Looks the process up and delegates to the other constructor. The process has to live only
// through that call, as the dialog keeps no reference to it.
PVDOptionsDialog::PVDOptionsDialog(QWidget* parent, unsigned processId)
    : PVDOptionsDialog(Model::Process::ProcessFactory::getInstance()->getProcess(processId), parent)
{
}

PVDOptionsDialog::~PVDOptionsDialog()
{
    delete form;
}

void PVDOptionsDialog::fillMaterials(const Model::Process::Process& process)
{
    form->cbxMaterials->clear();
    MaterialCombo::fill(form->cbxMaterials, MaterialCombo::processMaterials(process));
}

unsigned PVDOptionsDialog::getMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxMaterials);
}

double PVDOptionsDialog::getFilmThickness() const
{
    return form->dbxFilmThickness->value();
}

double PVDOptionsDialog::getHorizontalRatio() const
{
    return form->dbxHVRatio->value();
}

// Only the bottom and the two-sided button are asked. Top is the fallback, so a valid mode comes
// back even if no button is checked.
int PVDOptionsDialog::getDepositOn() const
{
    using Modes = Core::Operations::SimplePhysicalVaporDepositionParameters;
    if (form->radDepositOnBottom->isChecked())
        return Modes::depositOnBottom;
    if (form->radDepositOnTopAndBottom->isChecked())
        return Modes::depositOnTopAndBottom;
    return Modes::depositOnTop;
}

Core::Operations::SimplePhysicalVaporDepositionParameters PVDOptionsDialog::getParameters() const
{
    Core::Operations::SimplePhysicalVaporDepositionParameters values;
    values.material = getMaterialId();
    // The boxes work in double and the struct in float, so about seven significant digits survive.
    values.thickness = static_cast<float>(getFilmThickness());
    values.horizontalRatio = static_cast<float>(getHorizontalRatio());
    values.depositOn = getDepositOn();
    return values;
}

void PVDOptionsDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    MaterialCombo::loadValue(form->dbxFilmThickness, parameters,
                             QString::fromLatin1(BatchKeys::Thickness));
    MaterialCombo::loadValue(form->dbxHVRatio, parameters,
                             QString::fromLatin1(BatchKeys::HorizontalRatio));
    // Two keys work together: the first says that a mode was stored, the second holds it. Without
    // the first, a stored mode is ignored.
    if (MaterialCombo::isPresent(parameters, QString::fromLatin1(BatchKeys::DepositOn))) {
        const auto mode = parameters.find(QString::fromLatin1(BatchKeys::DepositOnValue));
        // A missing mode becomes 0, which matches none of the modes 1, 2 and 3, so the checked
        // button stays as it is. Any other unknown number ends the same way.
        const int value = mode != parameters.end() ? mode->second.toInt() : 0;
        using Modes = Core::Operations::SimplePhysicalVaporDepositionParameters;
        if (value == Modes::depositOnTop)
            form->radDepositOnTop->setChecked(true);
        else if (value == Modes::depositOnBottom)
            form->radDepositOnBottom->setChecked(true);
        else if (value == Modes::depositOnTopAndBottom)
            form->radDepositOnTopAndBottom->setChecked(true);
    }
    MaterialCombo::loadMaterial(form->cbxMaterials, parameters,
                                QString::fromLatin1(BatchKeys::Material));
}

} // namespace Operations
} // namespace Ui
