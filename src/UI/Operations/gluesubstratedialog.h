#pragma once

#include "Core/Operations/GlueSubstrateOperation/gluesubstrateparameters.h"

#include <QDialog>

namespace Ui {
class GlueSubstrateForm;

namespace Operations {

// GlueSubstrateDialog: where the top volume goes on the base: the size of
// the glued volume, the top's shift and whether it is turned upside down.
// Once the limits are set, X and Y are fixed at their minimum and only Z
// can grow.
class GlueSubstrateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GlueSubstrateDialog(QWidget* parent);
    ~GlueSubstrateDialog() override;

    // The smallest sizes and the largest shifts the two volumes allow.
    void setLimits(unsigned minimumX, unsigned minimumY, unsigned minimumZ, int largestX,
                   int largestY);

    unsigned getSizeX() const;
    unsigned getSizeY() const;
    unsigned getSizeZ() const;
    int getDisplacementX() const;
    int getDisplacementY() const;
    bool isTopSubstrateInverted() const;
    Core::Operations::GlueSubstrateParameters getParameters() const;

private:
    GlueSubstrateForm* form;
};

} // namespace Operations
} // namespace Ui
