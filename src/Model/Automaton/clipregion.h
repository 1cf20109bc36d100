#pragma once

#include <QMutex>

#include <list>
#include <vector>

// ClipRegion: the intersection of half-spaces a*x + b*y + c*z + d < 1e-6 that
// the painter sets from a volume's visible range, for the views that clip
// what they draw against it. An empty region contains every point.
class ClipRegion
{
public:
    ClipRegion() = default;
    ClipRegion(const ClipRegion&) = delete;
    ClipRegion& operator=(const ClipRegion&) = delete;

    // Adds the normalised plane unless its normal is null or an equal plane
    // is stored already.
    void addPlane(float a, float b, float c, float d);
    bool contains(float x, float y, float z) const;
    // Removes all planes; the caller serialises this with addPlane.
    void clear();

    const std::list<std::vector<float>>& getPlanes() const { return planes; }

    // Scales the plane to unit length over all four coefficients; false (and
    // the plane unchanged) when its normal is null.
    static bool normalizePlane(std::vector<float>& plane);
    static bool isSamePlane(const std::vector<float>& newPlane,
                            const std::vector<float>& storedPlane);

private:
    void insertIfNew(const std::vector<float>& plane);

    QMutex mutex;
    std::list<std::vector<float>> planes;
};
