/*
 * Shows doping values in user units, converts them to SI in the getters and back in
 * loadParameters(), and ties cell size a, time step t and diffusion coefficient D by D = a * a /
 * (12 * t). The textChanged slots only raise a flag; the editingFinished slots recompute the
 * coupled value if their flag is up and lower it. Text set by code raises the flags too, but
 * starts no calculation by itself.
 */
#include "UI/Operations/randomwalkdopingdialog.h"

#include "Model/Process/processfactory.h"
#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_randomwalkdopingdialog.h"

#include <QDoubleValidator>

namespace Ui {
namespace Operations {

namespace {

// Gives six significant digits, with an exponent where that is shorter: 320.5128205128206 becomes
// 320.513 and 2.6e-14 stays 2.6e-14. Coupled values are later computed from this rounded text.
QString general(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

RandomWalkDopingDialog::RandomWalkDopingDialog(QWidget* parent)
    : QDialog(parent), cellSizeOrTimeStepEdited(false), diffusionEdited(false),
      form(new RandomWalkDopingBaseDialog)
{
    form->setupUi(this);
    // The three defaults already fit the coupling: 0.1 micrometres squared is 1e-14 m^2, and
    // divided by 12 * 2.6e-18 m^2/s this gives 320.513 s. Changing one of them alone would break
    // it.
    form->lineCellSize->setText(general(0.1));
    form->lineDiffusionCoefficient->setText(general(2.6e-14));
    form->lineTimeStepDuration->setText(general(320.5128205128206));
    fillDopingMaterials(form->cbxDopedMaterial);
    // One validator serves all four boxes. The dialog is its parent and deletes it, since
    // setValidator() takes no ownership.
    QDoubleValidator* validator = new QDoubleValidator(0, 1e120, 6, this);
    form->lineCellSize->setValidator(validator);
    form->lineDiffusionCoefficient->setValidator(validator);
    form->lineDopantConcentration->setValidator(validator);
    form->lineTimeStepDuration->setValidator(validator);
}

RandomWalkDopingDialog::~RandomWalkDopingDialog()
{
    delete form;
}

void RandomWalkDopingDialog::fillDopingMaterials(QComboBox* combo)
{
    const Model::Process::Process process =
        Model::Process::ProcessFactory::getInstance()->getProcess(13);
    MaterialCombo::fill(combo, MaterialCombo::processMaterials(process, {1, 16}));
}

double RandomWalkDopingDialog::getCellSize() const
{
    // Micrometres to metres: 0.1 gives 1e-7.
    return form->lineCellSize->text().toDouble() * 1e-6;
}

double RandomWalkDopingDialog::getDiffusionCoefficient() const
{
    // cm^2/s to m^2/s: 2.6e-14 gives 2.6e-18.
    return form->lineDiffusionCoefficient->text().toDouble() * 1e-4;
}

double RandomWalkDopingDialog::getSurfaceConcentration() const
{
    // Per cm^3 to per m^3: 1e20 gives 1e26.
    return form->lineDopantConcentration->text().toDouble() * 1e6;
}

double RandomWalkDopingDialog::getThresholdConcentration() const
{
    // The threshold is entered as a percentage of the surface concentration: 1e20 per cm^3 at 1
    // percent gives 1e24 per m^3.
    return form->lineDopantConcentration->text().toDouble() * 1e6 *
           form->dblThresholdRatio->value() * 0.01;
}

double RandomWalkDopingDialog::getDopingTime() const
{
    // Minutes to seconds, the unit that the time step box already uses.
    return form->dblDopingTime->value() * 60;
}

double RandomWalkDopingDialog::getTimeStepDuration() const
{
    return form->lineTimeStepDuration->text().toDouble();
}

unsigned RandomWalkDopingDialog::getDopedMaterial() const
{
    return MaterialCombo::getMaterialId(form->cbxDopedMaterial);
}

Core::Operations::RandomWalkDopingParameters RandomWalkDopingDialog::getParameters() const
{
    Core::Operations::RandomWalkDopingParameters p;
    p.cellSize = static_cast<float>(getCellSize());
    p.diffusionCoefficient = static_cast<float>(getDiffusionCoefficient());
    p.dopedMaterial = getDopedMaterial();
    p.surfaceConcentration = static_cast<float>(getSurfaceConcentration());
    p.thresholdConcentration = static_cast<float>(getThresholdConcentration());
    p.dopingTime = static_cast<float>(getDopingTime());
    p.timeStep = static_cast<float>(getTimeStepDuration());
    return p;
}

void RandomWalkDopingDialog::on_lineCellSize_textChanged(const QString&)
{
    cellSizeOrTimeStepEdited = true;
}

void RandomWalkDopingDialog::on_lineTimeStepDuration_textChanged(const QString&)
{
    cellSizeOrTimeStepEdited = true;
}

void RandomWalkDopingDialog::on_lineDiffusionCoefficient_textChanged(const QString&)
{
    diffusionEdited = true;
}

// Cell size and time step share one flag, so whichever box finishes first handles pending edits of
// both, and the other then finds nothing to do.
void RandomWalkDopingDialog::followCellSizeOrTimeStep()
{
    if (!cellSizeOrTimeStepEdited)
        return;
    cellSizeOrTimeStepEdited = false;
    const double a = form->lineCellSize->text().toDouble();
    const double t = form->lineTimeStepDuration->text().toDouble();
    // Both lengths go to metres and the factor 10000 turns m^2/s into cm^2/s. With t = 320.513, a
    // cell size of 0.2 instead of 0.1 raises the result from 2.6e-14 to 1.04e-13. The new text
    // raises diffusionEdited.
    form->lineDiffusionCoefficient->setText(general(a * 0.5 * 1e-6 * a * 1e-6 * 10000 / (t * 6)));
}

void RandomWalkDopingDialog::on_lineCellSize_editingFinished()
{
    followCellSizeOrTimeStep();
}

void RandomWalkDopingDialog::on_lineTimeStepDuration_editingFinished()
{
    followCellSizeOrTimeStep();
}

void RandomWalkDopingDialog::on_lineDiffusionCoefficient_editingFinished()
{
    if (!diffusionEdited)
        return;
    diffusionEdited = false;
    const double a = form->lineCellSize->text().toDouble();
    const double d = form->lineDiffusionCoefficient->text().toDouble();
    // The same relation solved for the time step, with 1e-4 taking the coefficient to m^2/s: a =
    // 0.1 and d = 5.2e-14 give 160.256 s. The new text raises cellSizeOrTimeStepEdited.
    form->lineTimeStepDuration->setText(general(a * 0.5 * 1e-6 * a * 1e-6 / (d * 1e-4 * 6)));
}

void RandomWalkDopingDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    auto present = [&parameters](const char* key) {
        return MaterialCombo::isPresent(parameters, QString::fromLatin1(key));
    };
    // operator[] would insert an empty entry for a missing key and yield 0, so this is called only
    // after present() has found the key.
    auto value = [&parameters](const char* key) {
        return parameters[QString::fromLatin1(key)].toDouble();
    };
    // setText() does not emit editingFinished, so the three coupled values are loaded as stored
    // and none is recomputed from the others.
    if (present(BatchKeys::DiffusionCoefficient))
        form->lineDiffusionCoefficient->setText(
            general(value(BatchKeys::DiffusionCoefficient) / 1e-4));
    if (present(BatchKeys::CellSize))
        form->lineCellSize->setText(general(value(BatchKeys::CellSize) / 1e-6));
    if (present(BatchKeys::TimeStepDuration))
        form->lineTimeStepDuration->setText(general(value(BatchKeys::TimeStepDuration)));
    if (present(BatchKeys::SurfaceConcentration))
        form->lineDopantConcentration->setText(
            general(value(BatchKeys::SurfaceConcentration) / 1e6));
    if (present(BatchKeys::DopingTime))
        form->dblDopingTime->setValue(value(BatchKeys::DopingTime) / 60);
    // Must follow the surface concentration, because the stored absolute threshold is turned back
    // into a percentage of the text now in that box: 1e24 over 1e20 * 1e6 * 0.01 gives 1.
    if (present(BatchKeys::DopingThreshold))
        form->dblThresholdRatio->setValue(
            value(BatchKeys::DopingThreshold) /
            (form->lineDopantConcentration->text().toDouble() * 1e6 * 0.01));
    MaterialCombo::loadMaterial(form->cbxDopedMaterial, parameters,
                                QString::fromLatin1(BatchKeys::Material));
}

} // namespace Operations
} // namespace Ui
