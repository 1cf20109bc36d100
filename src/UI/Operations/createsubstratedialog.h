#pragma once

#include "Model/Materials/material.h"
#include "Util/vector3d.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

namespace Ui {
class CreateSubstrateDialogForm;

namespace Operations {

// CreateSubstrateDialog: the size and corner of a new cell volume and the
// substrate inside it, a box (size and offset) or a sphere (radius and
// centre), with its material. The maxima of the substrate boxes follow the
// volume size, so that a box fits the volume. The caller fills the material
// list before running the dialog.
class CreateSubstrateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CreateSubstrateDialog(QWidget* parent);
    ~CreateSubstrateDialog() override;

    unsigned getTotalWidth() const;
    unsigned getTotalLength() const;
    unsigned getTotalHeight() const;
    Util::Vector3D getVolumeCorner() const;
    // 0 when the list is empty.
    unsigned getMaterialId() const;
    bool isSphericalSubstrate() const;
    unsigned getSubstrateWidth() const;
    unsigned getSubstrateLength() const;
    unsigned getSubstrateHeight() const;
    void getSubstrateDisplacement(unsigned& x, unsigned& y, unsigned& z) const;
    unsigned getSubstrateRadius() const;
    void getSubstrateCenter(unsigned& x, unsigned& y, unsigned& z) const;

    // Appends one entry per material, in list order.
    void fillMaterials(const std::vector<Model::Materials::Material>& materials);
    // Sets the widgets from a step's parameters; absent keys leave their
    // widget as it is. The volume sizes come first, so the substrate values
    // are taken within the limits they set.
    void loadParameters(std::map<QString, QVariant> parameters);

public slots:
    void updateLimitX(int newValue);
    void updateLimitY(int newValue);
    void updateLimitZ(int newValue);
    void updateSubstrateDispX(int newValue);
    void updateSubstrateDispY(int newValue);
    void updateSubstrateDispZ(int newValue);
    void toggleSubsShape(bool checked);

private:
    CreateSubstrateDialogForm* form;
};

} // namespace Operations
} // namespace Ui
