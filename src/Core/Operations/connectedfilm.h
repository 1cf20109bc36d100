#pragma once

#include "Core/Operations/extractfilmparameters.h"
#include "Util/vector3d.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Core {
namespace Operations {

// ConnectedFilm: copies one face-connected body of a material out of a cell
// volume, the body holding the first cell of that material in cell order.
// The copy can be turned by 180 degrees about the x axis and is dropped to
// the bottom of a volume of the source's sizes; the source is not changed.
// The fill keeps its own stack and one bit per cell and takes the body run
// by run along z, so a body of any size is filled without recursion and
// each cell is taken once.
class ConnectedFilm
{
public:
    struct Result
    {
        // One id per cell of a volume of the source's sizes, in cell order.
        std::vector<unsigned> materialIds;
        // The cells of the body; 0 when the source holds none of the material.
        std::size_t cellCount = 0;
    };

    // Takes the source's cell mutex for the whole fill, so the caller must
    // not hold it. Material id 0 (empty cells) is never extracted. Throws
    // std::bad_alloc when there is no memory for the result.
    static Result extract(Model::Automaton::TotalVolume& source,
                          const ExtractFilmParameters& parameters);

    // How far the extracted volume is moved from the source's position:
    // along x by (sizeX + 10) times the largest cell size, so it stands
    // beside the source with a gap.
    static Util::Vector3D offsetBeside(const Model::Automaton::TotalVolume& source);

    // A new volume of the source's sizes and cell sizes holding the
    // extracted film, placed beside the source. Empty when there is no
    // memory for the volume.
    static boost::shared_ptr<Model::Automaton::TotalVolume>
    buildVolume(const Model::Automaton::TotalVolume& source, const Result& film);

    ConnectedFilm() = delete;
};

} // namespace Operations
} // namespace Core
