/*
 * Shows the model's working copy in a table with a special delegate for colours, and appends a row
 * when the add button is clicked.
 */
#include "UI/managematerialsdialog.h"

#include "UI/coloritemdelegate.h"
#include "UI/materialtableviewitem.h"
#include "ui_managematerialsdialog.h"

namespace Ui {

ManageMaterialsDialog::ManageMaterialsDialog(QWidget* parent)
    : QDialog(parent), form(new ManageMaterialsBaseDialog), colorDelegate(new ColorItemDelegate),
      model(nullptr)
{
    form->setupUi(this);
    model = new MaterialTableViewItem(this);
    form->tvwMaterials->setModel(model);
    form->tvwMaterials->setItemDelegateForColumn(MaterialTableViewItem::ColorColumn, colorDelegate);
}

ManageMaterialsDialog::~ManageMaterialsDialog()
{
    // The table goes first, so it never holds a deleted delegate.
    delete form->tvwMaterials;
    // A view does not own its item delegate, and this one has no parent, so it is deleted by hand.
    delete colorDelegate;
    delete form;
}

std::vector<Model::Materials::Material>& ManageMaterialsDialog::getMaterials()
{
    // The reference points into the model and ends with the dialog.
    return model->getMaterials();
}

void ManageMaterialsDialog::on_btnAddMaterial_clicked()
{
    model->insertRows(0, 1, QModelIndex());
    form->tvwMaterials->scrollToBottom();
}

} // namespace Ui
