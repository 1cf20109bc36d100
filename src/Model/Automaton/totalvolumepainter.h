#pragma once

#include "Util/vector3d.h"

namespace Model {
namespace Automaton {

class TotalVolume;

// TotalVolumePainter: draws one cell volume in the 3-D view. Every volume
// embeds one, built last in the volume's constructor and destroyed first in
// its destructor, so the painter may read cells, lattice and masks for its
// whole life.
//
// This is the painter's framework only: it keeps its volume and takes the
// calls the model makes, but builds no surfaces and draws nothing yet.
class TotalVolumePainter
{
public:
    explicit TotalVolumePainter(TotalVolume* volume);
    TotalVolumePainter(const TotalVolumePainter&) = delete;
    TotalVolumePainter& operator=(const TotalVolumePainter&) = delete;
    ~TotalVolumePainter();

    void paintVolume(bool renderObjects, bool renderEdges, Util::Vector3D eye);
    void drawForPicking();
    // Rebuilds what the painter draws from the volume's cells. Takes the
    // volume's cell mutex itself, so the caller must not hold it.
    void update();

    TotalVolume* getVolume() const { return volume; }

private:
    TotalVolume* volume;
};

} // namespace Automaton
} // namespace Model
