#pragma once

#include <atomic>

namespace Model {
namespace Geometry {

// QuadFace: one axis-aligned quadrilateral of a cell surface, the record the
// painters build and draw. It keeps its four corners in drawing order (volume
// coordinates), a fill and an outline colour, the outward normal as a pointer
// into the shared normal table, the material of the cell it belongs to and a
// serial number taken from a process-wide counter. Face index k is the cell's
// neighbour direction k: low z, high z, low y, high y, low x, high x.
class QuadFace
{
public:
    // Serial ids taken from the counter a block at a time, for a builder
    // that makes many faces on one thread: one atomic step per block
    // instead of one per face, so that builders on many threads do not
    // contend for the counter. Ids stay unique; those a block leaves unused
    // are skipped.
    class SerialBlock
    {
    public:
        // The calling thread's block, kept from one build to the next.
        static SerialBlock& ofThisThread();

        int take()
        {
            if (left == 0)
                refill();
            --left;
            return int(next++);
        }

    private:
        void refill();

        unsigned next = 0;
        unsigned left = 0;
    };

    static const float normals[6][3];
    // Corners of face k of the unit cube, offsets from the cell's low corner,
    // counter-clockwise seen from outside the cell.
    static const float corners[6][4][3];

    QuadFace();
    QuadFace(const float* vertex0, const float* vertex1, const float* vertex2, const float* vertex3,
             int normalIndex, const float* fillColor, const float* outlineColor, int materialId);
    // A face whose fill and outline colours are equal.
    QuadFace(const float (&vertices)[4][3], int normalIndex, const float* color, int materialId);
    // The same two faces, with the serial id from the block.
    QuadFace(const float* vertex0, const float* vertex1, const float* vertex2, const float* vertex3,
             int normalIndex, const float* fillColor, const float* outlineColor, int materialId,
             SerialBlock& serials);
    QuadFace(const float (&vertices)[4][3], int normalIndex, const float* color, int materialId,
             SerialBlock& serials);

    const float* getVertex(int i) const { return vertices[i]; }
    // The twelve coordinates of the four corners, corner after corner.
    const float* getVertices() const { return vertices[0]; }
    const float* getFillColor() const { return fillColor; }
    float* getFillColor() { return fillColor; }
    const float* getOutlineColor() const { return outlineColor; }
    float* getOutlineColor() { return outlineColor; }
    void setFillColor(const float* rgba);
    void setOutlineColor(const float* rgba);
    const float* getNormal() const { return normal; }
    int getNormalIndex() const;
    int getMaterialId() const { return materialId; }
    int getSerialId() const { return serialId; }

private:
    static int nextSerialId();
    // The two faces above with the serial id given.
    QuadFace(int serialId, const float* vertex0, const float* vertex1, const float* vertex2,
             const float* vertex3, int normalIndex, const float* fillColor,
             const float* outlineColor, int materialId);
    QuadFace(int serialId, const float (&vertices)[4][3], int normalIndex, const float* color,
             int materialId);

    float vertices[4][3];
    float fillColor[4];
    float outlineColor[4];
    const float* normal;
    int materialId;
    int serialId;

    static std::atomic<int> serialCounter;
};

} // namespace Geometry
} // namespace Model
