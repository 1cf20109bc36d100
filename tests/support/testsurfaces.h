#pragma once

// The materials a surface is coloured by, and the request a surface builder
// reads, filled from a test volume.

#include "Model/Automaton/materialcolortable.h"
#include "Model/Automaton/surfacebuilder.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"

#include <array>
#include <initializer_list>

namespace TestSupport {

struct ColoredMaterial
{
    unsigned id;
    float color[4];
};

// Adds the materials, all named `name`, to the catalogue and fills `colors`
// from it.
inline void addColoredMaterials(const char* name, std::initializer_list<ColoredMaterial> materials,
                                Model::Automaton::MaterialColorTable& colors)
{
    Model::Materials::MaterialFactory& factory = *Model::Materials::MaterialFactory::getInstance();
    for (const ColoredMaterial& m : materials)
        factory.addMaterial(Model::Materials::Material(int(m.id), name, 1, 1, 0.3f, m.color));
    colors.rebuild(factory);
}

// The surface of `volume` over [minimum, maximum) with its own cell sizes,
// read from `cells`, in `threads` slabs.
inline Model::Automaton::SurfaceRequest
surfaceRequest(const Model::Automaton::TotalVolume& volume, const Model::Automaton::Voxel* cells,
               std::array<unsigned, 3> minimum, std::array<unsigned, 3> maximum,
               const Model::Automaton::MaterialColorTable& colors, unsigned threads)
{
    Model::Automaton::SurfaceRequest request;
    request.cells = cells;
    request.sizeX = volume.getSizeX();
    request.sizeY = volume.getSizeY();
    request.sizeZ = volume.getSizeZ();
    for (int axis = 0; axis < 3; ++axis) {
        request.visibleMin[axis] = minimum[axis];
        request.visibleMax[axis] = maximum[axis];
    }
    request.cellSize[0] = volume.getCellSizeX();
    request.cellSize[1] = volume.getCellSizeY();
    request.cellSize[2] = volume.getCellSizeZ();
    request.colors = &colors;
    request.threads = threads;
    return request;
}

// Builds that surface with `builder` into `surface`, the volume's cells
// locked meanwhile.
inline void buildSurface(const Model::Automaton::SurfaceBuilder& builder,
                         Model::Automaton::TotalVolume& volume, std::array<unsigned, 3> minimum,
                         std::array<unsigned, 3> maximum,
                         const Model::Automaton::MaterialColorTable& colors, unsigned threads,
                         Model::Automaton::VolumeSurface& surface)
{
    const Model::Automaton::SurfaceRequest request =
        surfaceRequest(volume, volume.lockVoxels(), minimum, maximum, colors, threads);
    builder.build(request, surface);
    volume.unlockVoxels();
}

} // namespace TestSupport
