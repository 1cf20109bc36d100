/*
 * Gathers a cell volume's silicon lattice into vertex data and draws it with fixed-function
 * OpenGL. The two build methods walk the lattice's unit cells, drop what the clip region does not
 * hold, and fill the vectors and vertex buffers for whatever is switched on at that moment. The
 * two draw methods read only those vectors and buffers, so a switch turned on or a lattice changed
 * after a build shows up with the next build. Building, drawing and destruction all go through the
 * OpenGL context that is current at the call; a build without one turns its own switches off.
 */
#include "Model/Automaton/silatticepainter.h"

#include "Model/Automaton/clipregion.h"
#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"
#include "Model/Automaton/silattice.h"
#include "Model/Automaton/spheremesh.h"
#include "Model/Automaton/totalvolume.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>

#include <cmath>

namespace Model {
namespace Automaton {

namespace {

QOpenGLFunctions* currentFunctions()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->functions() : nullptr;
}

// A bond line starts only at an atom in one of these two states and runs its full length only to a
// partner in one of them.
bool isDrawnState(int state)
{
    return state == 1 || state == 2;
}

} // namespace

// Buffer name 0 stands for "not built", which works because glGenBuffers never hands out 0.
SiLatticePainter::SiLatticePainter(TotalVolume* volume, ClipRegion* clipRegion)
    : volume(volume), clipRegion(clipRegion), renderSiUnitCells(false),
      renderSiUnitCellOutlines(false), renderSiAtoms(false), renderSurfaceAtomsOnly(true),
      renderSiLinks(false), outlineBuffer(0), cellBoxBuffer(0), sphereBuffer(0), linkBuffer(0)
{
}

SiLatticePainter::~SiLatticePainter()
{
    // Buffers belong to the context they were made in; without a current
    // context there is nothing to delete them through.
    if (outlineBuffer == 0 && cellBoxBuffer == 0 && sphereBuffer == 0 && linkBuffer == 0)
        return;
    QOpenGLFunctions* gl = currentFunctions();
    if (!gl)
        return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    deleteBuffer(outlineBuffer);
    deleteBuffer(sphereBuffer);
    deleteBuffer(cellBoxBuffer);
    deleteBuffer(linkBuffer);
}

// The name is reset to 0 in every case, so the draw methods skip the buffer and a later build
// makes a new one.
void SiLatticePainter::deleteBuffer(unsigned& buffer)
{
    QOpenGLFunctions* gl = currentFunctions();
    if (gl && buffer != 0)
        gl->glDeleteBuffers(1, &buffer);
    buffer = 0;
}

// Needs a current context, which both callers check first. Empty data still yields a nonzero
// buffer name with no storage behind it, so the draw methods test their vectors for emptiness as
// well as the name.
unsigned SiLatticePainter::makeBuffer(const std::vector<float>& data)
{
    QOpenGLFunctions* gl = currentFunctions();
    GLuint buffer = 0;
    gl->glGenBuffers(1, &buffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)),
                     data.empty() ? nullptr : data.data(), GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

void SiLatticePainter::toLocal(const float world[3], float local[3]) const
{
    const Util::Vector3D position = volume->getPosition();
    local[0] = world[0] - float(position.x);
    local[1] = world[1] - float(position.y);
    local[2] = world[2] - float(position.z);
}

bool SiLatticePainter::isVisible(const float local[3]) const
{
    // The clip planes are in cell indices.
    return clipRegion->contains(local[0] / volume->getCellSizeX(),
                                local[1] / volume->getCellSizeY(),
                                local[2] / volume->getCellSizeZ());
}

// An atom counts as surface when at least one slot is empty or holds an absent partner; an atom
// with a present partner in every slot is interior.
bool SiLatticePainter::isSurfaceAtom(const SiAtom& atom)
{
    for (unsigned k = 0; k < SiAtom::slotCount; ++k) {
        const SiAtom* partner = atom.getBond(k);
        if (!partner || partner->getState() == SiAtom::stateAbsent)
            return true;
    }
    return false;
}

// Three bonds give orange with fewer than 9 second neighbours and blue with 9 or more; two bonds
// give light green. Every other count, such as 1 or 4, falls through to yellow.
void SiLatticePainter::atomColor(const SiAtom& atom, std::uint8_t rgb[3])
{
    const int bonds = atom.getBondCount();
    if (bonds == 3 && atom.getSecondNeighbourCount() < 9) {
        rgb[0] = 255, rgb[1] = 127, rgb[2] = 0;
    } else if (bonds == 3) {
        rgb[0] = 0, rgb[1] = 0, rgb[2] = 255;
    } else if (bonds == 2) {
        rgb[0] = 127, rgb[1] = 255, rgb[2] = 127;
    } else {
        rgb[0] = 255, rgb[1] = 255, rgb[2] = 0;
    }
}

void SiLatticePainter::buildCellBoxBuffers()
{
    QOpenGLFunctions* gl = currentFunctions();
    if (!gl) {
        renderSiUnitCells = false;
        renderSiUnitCellOutlines = false;
        return;
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Old buffers and vectors go before the lattice is looked up, so a volume without a lattice
    // draws no boxes or outlines instead of stale ones.
    deleteBuffer(outlineBuffer);
    deleteBuffer(cellBoxBuffer);
    cellBoxVertices.clear();
    cellOutlineVertices.clear();
    cellBoxOrigins.clear();
    // The shared pointer keeps the lattice alive for the whole walk, even if the volume drops it
    // meanwhile.
    const boost::shared_ptr<SiLattice> lattice = volume->getSiLattice();
    if (!lattice)
        return;

    if (renderSiUnitCells) {
        const std::vector<float> corners = lattice->getCellGeometry()->getCellCorners();
        // Each row names three of the cell's eight corners, two rows per box face. Expanded to
        // plain triangles this gives 36 vertices, or 108 floats, for a single box that
        // drawCellBoxes repeats at each stored origin.
        static const int triangles[12][3] = {{0, 1, 2}, {1, 3, 2}, {2, 6, 4}, {2, 4, 0},
                                             {1, 0, 4}, {1, 4, 5}, {3, 6, 2}, {6, 3, 7},
                                             {3, 1, 7}, {7, 1, 5}, {6, 7, 5}, {6, 5, 4}};
        for (const auto& triangle : triangles) {
            for (int corner : triangle)
                cellBoxVertices.insert(cellBoxVertices.end(), corners.begin() + 3 * corner,
                                       corners.begin() + 3 * corner + 3);
        }
        cellBoxBuffer = makeBuffer(cellBoxVertices);
    }

    // The unit cell is turned by 45 degrees about z, so its base is a diamond: h is half the
    // diagonal of the 1.4 square, about 0.99, and d the whole diagonal, about 1.98. The side from
    // (0, 0) to (h, h) is then 1.4 long again.
    const float h = 1.4f * std::sqrt(2.0f) / 2;
    const float d = 1.4f * std::sqrt(2.0f);
    const float H = 1.4f;
    // Six faces of four corners each, in order around the face, because draw closes a line loop
    // over every four vertices.
    const float loops[24][3] = {{0, 0, 0},  {-h, h, 0}, {0, d, 0}, {h, h, 0}, {0, 0, H}, {h, h, H},
                                {0, d, H},  {-h, h, H}, {0, 0, 0}, {h, h, 0}, {h, h, H}, {0, 0, H},
                                {-h, h, 0}, {-h, h, H}, {0, d, H}, {0, d, 0}, {0, 0, 0}, {0, 0, H},
                                {-h, h, H}, {-h, h, 0}, {h, h, 0}, {0, d, 0}, {0, d, H}, {h, h, H}};
    for (const auto& entry : lattice->getCells()) {
        float origin[3];
        toLocal(entry.second->getOrigin().data(), origin);
        // The origin corner alone decides: a cell reaching across a clip plane is shown or hidden
        // whole.
        if (!isVisible(origin))
            continue;
        if (renderSiUnitCells)
            cellBoxOrigins.insert(cellBoxOrigins.end(), origin, origin + 3);
        if (renderSiUnitCellOutlines) {
            for (const auto& offset : loops) {
                // Outlines are stored at their final volume-local place, 72 floats per cell, so
                // unlike the boxes they need no translation when drawn.
                for (int c = 0; c < 3; ++c)
                    cellOutlineVertices.push_back(origin[c] + offset[c]);
            }
        }
    }
    if (renderSiUnitCellOutlines)
        outlineBuffer = makeBuffer(cellOutlineVertices);
}

// Gathers the atoms and bonds. The sphere mesh is the same for every atom and lattice, so its
// buffer survives rebuilds, while the link buffer is made anew each time.
void SiLatticePainter::buildBondBuffers()
{
    QOpenGLFunctions* gl = currentFunctions();
    if (!gl) {
        renderSiAtoms = false;
        renderSiLinks = false;
        return;
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    deleteBuffer(linkBuffer);
    linkVertices.clear();
    atomInstances.clear();
    const boost::shared_ptr<SiLattice> lattice = volume->getSiLattice();
    if (!lattice)
        return;
    const SiCellGeometry& geometry = *lattice->getCellGeometry();

    // The mesh is doubled in one buffer: first the positions scaled to radius 0.1, then the
    // unscaled points, which serve as normals because on a unit sphere a point equals its own
    // normal. Level 2 gives 2880 floats per half, 5760 in all.
    if (renderSiAtoms && sphereBuffer == 0) {
        const std::vector<float> mesh = buildSphereMesh(2);
        sphereVertices.clear();
        sphereVertices.reserve(2 * mesh.size());
        for (float value : mesh)
            sphereVertices.push_back(value * 0.1f);
        sphereVertices.insert(sphereVertices.end(), mesh.begin(), mesh.end());
        sphereBuffer = makeBuffer(sphereVertices);
    }

    for (const auto& entry : lattice->getCells()) {
        for (const boost::shared_ptr<SiAtom>& atom : entry.second->getAtoms()) {
            const int state = atom->getState();
            if (state == SiAtom::stateAbsent)
                continue;
            // This filter works on the atom a bond starts from, not on its partner, so a surface
            // atom's line may end at an interior atom that has no sphere.
            if (renderSurfaceAtomsOnly && !isSurfaceAtom(*atom))
                continue;
            SiPoint world;
            geometry.getAtomPosition(*atom, world);
            float p[3];
            toLocal(world.data(), p);
            if (!isVisible(p))
                continue;
            if (renderSiAtoms) {
                AtomInstance instance;
                std::copy(p, p + 3, instance.position);
                atomColor(*atom, instance.color);
                atomInstances.push_back(instance);
            }
            if (!renderSiLinks || !isDrawnState(state))
                continue;
            // Bonds are gathered from each atom's own side, so two atoms that hold each other and
            // both pass the filters contribute the same line twice.
            for (unsigned j = 0; j < SiAtom::slotCount; ++j) {
                const SiAtom* partner = atom->getBond(j);
                if (!partner)
                    continue;
                SiPoint end;
                // A partner outside any unit cell has no position to derive from a cell, so the
                // end is computed from this atom and its slot instead.
                if (partner->getCell())
                    geometry.getAtomPosition(*partner, end);
                else
                    geometry.getBondEnd(*atom, j, end);
                float q[3];
                toLocal(end.data(), q);
                // A bond to a partner in any other state is cut at its midpoint: from x = 0
                // towards x = 1 it stops at 0.5.
                if (!isDrawnState(partner->getState())) {
                    for (int c = 0; c < 3; ++c)
                        q[c] = (p[c] + q[c]) / 2;
                }
                linkVertices.insert(linkVertices.end(), p, p + 3);
                linkVertices.insert(linkVertices.end(), q, q + 3);
            }
        }
    }
    if (renderSiLinks)
        linkBuffer = makeBuffer(linkVertices);
}

void SiLatticePainter::draw()
{
    QOpenGLFunctions* gl = currentFunctions();
    if (!gl)
        return;
    if (renderSiAtoms && sphereBuffer != 0 && !atomInstances.empty()) {
        const std::size_t n = sphereVertices.size();
        gl->glBindBuffer(GL_ARRAY_BUFFER, sphereBuffer);
        // With a buffer bound, the pointer arguments are byte offsets into it, so the bind must
        // come first. The normals start at the second half, byte 11520 for 2880 floats of 4 bytes.
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glNormalPointer(GL_FLOAT, 0, reinterpret_cast<const void*>((n / 2) * sizeof(float)));
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        for (const AtomInstance& atom : atomInstances) {
            glColor3ubv(atom.color);
            glPushMatrix();
            glTranslatef(atom.position[0], atom.position[1], atom.position[2]);
            // Half the floats are positions, three to a vertex: 5760 / 2 / 3 = 960 vertices.
            glDrawArrays(GL_TRIANGLES, 0, GLsizei((n / 2) / 3));
            glPopMatrix();
        }
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    if (renderSiLinks && linkBuffer != 0 && !linkVertices.empty()) {
        glColor3ub(255, 255, 127);
        gl->glBindBuffer(GL_ARRAY_BUFFER, linkBuffer);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glEnableClientState(GL_VERTEX_ARRAY);
        glDrawArrays(GL_LINES, 0, GLsizei(linkVertices.size() / 3));
        glDisableClientState(GL_VERTEX_ARRAY);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    if (renderSiUnitCellOutlines && outlineBuffer != 0 && !cellOutlineVertices.empty()) {
        // The matching pop restores lighting, line width and colour for whatever is drawn next.
        // Client state is not part of this stack, so the vertex array is disabled by hand.
        glPushAttrib(0xFFFFF);
        glDisable(GL_LIGHTING);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(-1, -1);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glLineWidth(1);
        glColor3ub(127, 127, 255);
        gl->glBindBuffer(GL_ARRAY_BUFFER, outlineBuffer);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glEnableClientState(GL_VERTEX_ARRAY);
        const GLsizei count = GLsizei(cellOutlineVertices.size() / 3);
        for (GLsizei start = 0; start < count; start += 4)
            glDrawArrays(GL_LINE_LOOP, start, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        glPopAttrib();
    }
}

// Blending mixes the boxes with what the frame already holds, so opaque parts must be drawn before
// this call to show through. The blend function is not set here; the one in force at the call
// applies.
void SiLatticePainter::drawCellBoxes()
{
    QOpenGLFunctions* gl = currentFunctions();
    if (!gl || !renderSiUnitCells || cellBoxBuffer == 0 || cellBoxOrigins.empty())
        return;
    glPushAttrib(0xFFFFF);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    // With culling off the far faces show through the near ones, and with depth writes off no box
    // hides another or anything drawn later. The pop at the end must turn depth writes back on,
    // since glClear leaves the depth buffer untouched while they are off.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glColor4ub(127, 127, 255, 127);
    const GLsizei n = GLsizei(cellBoxVertices.size());
    gl->glBindBuffer(GL_ARRAY_BUFFER, cellBoxBuffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (std::size_t i = 0; i + 2 < cellBoxOrigins.size(); i += 3) {
        glPushMatrix();
        glTranslatef(cellBoxOrigins[i], cellBoxOrigins[i + 1], cellBoxOrigins[i + 2]);
        glDrawArrays(GL_TRIANGLES, 0, n / 3);
        glPopMatrix();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    glPopAttrib();
}

} // namespace Automaton
} // namespace Model
