/*
 * Carries drawing options between the painter of the chosen volume and the values given to the
 * operation. getOptions reads the painter; finish checks that there is something to apply, lets
 * applyOptions write the shared catalogue and the painter, and then recolours the document's cell
 * volumes. The catalogue comes first, because recolouring is of use only once it holds the new
 * colours.
 */
#include "Core/Operations/Visualization/changetotalvolumevisualizationoptions.h"

#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Materials/material.h"
#include "Model/Materials/materialfactory.h"

#include <boost/pointer_cast.hpp>

namespace Core {
namespace Operations {

ChangeTotalVolumeVisualizationOptions::ChangeTotalVolumeVisualizationOptions(
    OperationContext* context)
    : VolumeOperation<Operation>(context, "Change Visualization", OperationIds::ChangeVisualization,
                                 ": Operation Canceled!")
{
}

// filmColors is left for the caller to fill. applyOptions writes back just the entries it finds
// there, so with none the catalogue stays as it is.
VisualizationOptions ChangeTotalVolumeVisualizationOptions::getOptions() const
{
    VisualizationOptions current;
    if (!volumeSelected || !volume)
        return current;
    const Model::Automaton::TotalVolumePainter* painter = volume->getPainter();
    current.renderSiAtoms = painter->getRenderSiAtoms();
    current.renderSurfaceAtomsOnly = painter->getRenderSurfaceAtomsOnly();
    current.renderSiLinks = painter->getRenderSiLinks();
    current.renderSiUnitCells = painter->getRenderSiUnitCells();
    current.renderSiUnitCellOutlines = painter->getRenderSiUnitCellOutlines();
    current.renderEmptyVoxels = painter->getRenderEmptyVoxels();
    current.renderMode = painter->getRenderMode();
    current.fieldMode = painter->getFieldMode();
    current.colorScaleMode = painter->getColorScaleMode();
    return current;
}

// Uses volume and options unchecked; finish tests both before the call.
void ChangeTotalVolumeVisualizationOptions::applyOptions()
{
    // Every colour the dialog showed goes back, changed or not; the
    // catalogue file is not written.
    const boost::shared_ptr<Model::Materials::MaterialFactory> catalogue =
        Model::Materials::MaterialFactory::getInstance();
    for (const auto& entry : options->filmColors) {
        Model::Materials::Material material = catalogue->getMaterial(entry.first);
        // An id the catalogue dropped meanwhile is not brought back.
        if (material.getId() != int(entry.first))
            continue;
        // This is a local copy, so the new colour reaches the catalogue only through addMaterial,
        // under the id it was fetched with.
        material.setColor(entry.second.data());
        catalogue->addMaterial(material);
    }

    Model::Automaton::TotalVolumePainter* painter = volume->getPainter();
    painter->setRenderSiAtoms(options->renderSiAtoms);
    painter->setRenderSurfaceAtomsOnly(options->renderSurfaceAtomsOnly);
    painter->setRenderSiLinks(options->renderSiLinks);
    painter->setRenderSiUnitCells(options->renderSiUnitCells);
    painter->setRenderSiUnitCellOutlines(options->renderSiUnitCellOutlines);
    painter->setRenderEmptyVoxels(options->renderEmptyVoxels);
    painter->setRenderMode(options->renderMode);
    painter->setFieldMode(options->fieldMode);
    painter->setColorScaleMode(options->colorScaleMode);
    // Comes after all the setters, so that one rebuild covers every changed option.
    painter->update();
}

void ChangeTotalVolumeVisualizationOptions::finish()
{
    // Cancelling here leaves both the catalogue and the painter untouched, as nothing has been
    // written yet.
    if (!volumeSelected || !volume || !options) {
        cancel();
        return;
    }
    applyOptions();

    // Material colours are shared, so every volume shows the new ones.
    for (const auto& object : context->getDocument()->getObjects()) {
        // Objects of other kinds give a null pointer from the cast and are skipped.
        if (const auto other = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object))
            other->getPainter()->recolor();
    }
    // The message and the input reset go through the context member, so they have to come before
    // the call that ends the operation.
    context->printMessage("Change Visualization: Options changed.");
    context->resetInput();
    // Ends the operation; nothing of it is touched after this.
    context->operationFinished();
}

} // namespace Operations
} // namespace Core
