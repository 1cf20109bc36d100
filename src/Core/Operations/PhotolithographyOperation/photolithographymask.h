#pragma once

#include <QString>

#include <vector>

class QImage;

namespace Core {
namespace Operations {

// PhotolithographyMask: a mask of width x height columns, the bit of mask
// column x and row y at index x * height + y, a set bit meaning opaque. An
// empty mask has no bits and size 0 x 0. Masks come from images by one rule,
// which the masked cut of the view uses as well: a pixel is opaque when its
// colour, alpha ignored, is exactly pure red or pure black; the image's
// bottom row is mask row 0.
struct PhotolithographyMask
{
    std::vector<bool> bits;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return bits.empty() && width == 0 && height == 0; }

    // The mask of an image by the rule above.
    static PhotolithographyMask fromImage(const QImage& image);

    // Reads the image file and turns it into a mask. On failure `mask` is
    // left as it was and `reason` says why the file could not be read.
    static bool load(const QString& fileName, PhotolithographyMask& mask, QString& reason);
};

} // namespace Operations
} // namespace Core
