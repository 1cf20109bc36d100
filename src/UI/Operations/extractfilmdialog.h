#pragma once

#include "Model/Materials/material.h"

#include <QDialog>

#include <vector>

namespace Ui {
class ExtractFilmForm;

namespace Operations {

// ExtractFilmDialog: asks which material's film to copy out of a cell
// volume and whether to turn it upside down. The caller fills the list.
class ExtractFilmDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExtractFilmDialog(QWidget* parent);
    ~ExtractFilmDialog() override;

    // One entry per material, in the given order: colour swatch, name, id.
    void setMaterials(const std::vector<Model::Materials::Material>& materials);
    // The id of the current entry; 0 when the list is empty.
    int getMaterialId() const;
    bool isInvertChecked() const;

private:
    ExtractFilmForm* form;
};

} // namespace Operations
} // namespace Ui
