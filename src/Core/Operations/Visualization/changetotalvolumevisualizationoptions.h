#pragma once

#include "Core/Operations/Visualization/visualizationoptions.h"
#include "Core/Operations/volumeoperation.h"

#include <optional>

namespace Core {
namespace Operations {

// ChangeTotalVolumeVisualizationOptions: sets how the chosen cell volume's
// painter draws it and the display colours of the catalogue's materials.
// Not undoable. The input observer runs the dialog with getOptions and hands
// the accepted values to setOptions; finish then writes the colours into the
// catalogue, the options into the volume's painter, rebuilds it and
// recolours every cell volume of the document.
class ChangeTotalVolumeVisualizationOptions : public VolumeOperation<Operation>
{
public:
    explicit ChangeTotalVolumeVisualizationOptions(OperationContext* context);

    void finish() override;

    // The options the chosen volume's painter holds now, the colours left
    // empty; the defaults while no volume is chosen.
    VisualizationOptions getOptions() const;
    void setOptions(const VisualizationOptions& values) { options = values; }
    const std::optional<VisualizationOptions>& getGivenOptions() const { return options; }

private:
    void applyOptions();

    std::optional<VisualizationOptions> options;
};

} // namespace Operations
} // namespace Core
