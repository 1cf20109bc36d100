#pragma once

#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetchingparameters.h"
#include "Model/Materials/material.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

namespace Ui {
class SimpleRIEForm;

namespace Operations {

// SimpleRIEDialog: the options of simple reactive-ion etching, the etched
// material, the depth in cell layers and the sides it etches from.
class SimpleRIEDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SimpleRIEDialog(QWidget* parent);
    ~SimpleRIEDialog() override;

    void fillFilmCombo(const std::vector<Model::Materials::Material>& materials);

    int getEtchDepth() const;
    unsigned getMaterialId() const;
    bool isEtchFromTop() const;
    bool isEtchFromBottom() const;
    Core::Operations::SimpleReactiveIonEtchingParameters getParameters() const;

    // "Etch Depth"; "EtchDirectionValue" 0 to 3 sets both boxes from its two
    // bits (other values leave them); the material under "Material_Id" or
    // "Material".
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    SimpleRIEForm* form;
};

} // namespace Operations
} // namespace Ui
