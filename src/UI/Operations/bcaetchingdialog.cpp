/*
 * Offers a single etch depth, which loadParameters can preset from a stored batch step and
 * getParameters returns in the struct for a wet etch. The value lives only in the form's spin box.
 */
#include "UI/Operations/bcaetchingdialog.h"

#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_bcaetchingdialog.h"

namespace Ui {
namespace Operations {

BCAEtchingDialog::BCAEtchingDialog(QWidget* parent)
    : QDialog(parent), form(new BCAEtchingBaseDialog)
{
    form->setupUi(this);
}

BCAEtchingDialog::~BCAEtchingDialog()
{
    delete form;
}

double BCAEtchingDialog::getEtchDepth() const
{
    return form->dbxEtchDepth->value();
}

Core::Operations::WetEtchParameters BCAEtchingDialog::getParameters() const
{
    Core::Operations::WetEtchParameters parameters;
    // The depth is handed over without a float cast, unlike in the anisotropic dialogs.
    parameters.depth = getEtchDepth();
    return parameters;
}

void BCAEtchingDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    MaterialCombo::loadValue(form->dbxEtchDepth, parameters, QString::fromLatin1(BatchKeys::Depth));
}

} // namespace Operations
} // namespace Ui
