#pragma once

#include "Model/Materials/material.h"

#include <QDialog>

#include <vector>

namespace Ui {
class ManageMaterialsBaseDialog;
class ColorItemDelegate;
class MaterialTableViewItem;

// ManageMaterialsDialog: the table of the material catalogue, in which the
// user renames and recolours materials and adds new ones. It works on a
// copy; whoever runs it stores getMaterials() when it was accepted.
class ManageMaterialsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageMaterialsDialog(QWidget* parent = nullptr);
    ~ManageMaterialsDialog() override;

    std::vector<Model::Materials::Material>& getMaterials();

private slots:
    void on_btnAddMaterial_clicked();

private:
    ManageMaterialsBaseDialog* form;
    ColorItemDelegate* colorDelegate;
    MaterialTableViewItem* model;
};

} // namespace Ui
