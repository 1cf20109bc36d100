#pragma once

#include "Core/Operations/Visualization/visualizationoptions.h"
#include "Model/Materials/material.h"

#include <QDialog>

#include <map>
#include <vector>

namespace Ui {
class ChangeVolumeVisualizationDialogForm;

namespace Operations {

// ChangeVolumeVisualizationDialog: how one cell volume is drawn (the
// silicon-lattice flags, the outlines of empty cells, the surface algorithm,
// and for the particle-count field its distribution and colour scale) and
// the display colour of every material of the catalogue. The field's two
// lists are enabled only for the particle-count field view, but their
// indexes are returned whatever the algorithm.
class ChangeVolumeVisualizationDialog : public QDialog
{
    Q_OBJECT

public:
    // The film list offers the given materials (the catalogue's, in
    // ascending id, when the observer runs it).
    ChangeVolumeVisualizationDialog(QWidget* parent,
                                    const Core::Operations::VisualizationOptions& options,
                                    const std::vector<Model::Materials::Material>& materials);
    ~ChangeVolumeVisualizationDialog() override;

    bool getRenderSiAtoms() const;
    bool getRenderSurfaceAtomsOnly() const;
    bool getRenderSiLinks() const;
    bool getRenderSiUnitCells() const;
    bool getRenderSiUnitCellOutlines() const;
    bool getRenderEmptyVoxels() const;
    int getSurfaceAlgorithm() const;
    int getDistributionToRender() const;
    int getColorScale() const;
    std::map<unsigned, std::vector<float>> getFilmColors() const { return filmColors; }
    // The nine options and the film colours.
    Core::Operations::VisualizationOptions getParameters() const;
    // Shows the nine options; the film colours are the catalogue's.
    void loadParameters(const Core::Operations::VisualizationOptions& options);

    // Appends the materials to the film list and takes their colours.
    void fillMaterials(const std::vector<Model::Materials::Material>& materials);

public slots:
    void changeColor();
    void materialChanged(int index);
    void on_cbxSurfaceAlgorithm_currentIndexChanged(int index);

private:
    // The colour of the film list's entry, when the map holds it.
    bool colorOf(int index, unsigned& id, QColor& color) const;

    ChangeVolumeVisualizationDialogForm* form;
    std::map<unsigned, std::vector<float>> filmColors;
};

} // namespace Operations
} // namespace Ui
