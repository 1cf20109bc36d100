/*
 * Decodes an image file into mask bits: load() reads the file and hands the picture to
 * fromImage(), which tests each pixel's colour.
 */
#include "Core/Operations/PhotolithographyOperation/photolithographymask.h"

#include <QImage>
#include <QImageReader>

namespace Core {
namespace Operations {

PhotolithographyMask PhotolithographyMask::fromImage(const QImage& image)
{
    PhotolithographyMask mask;
    if (image.isNull())
        return mask;
    mask.width = image.width();
    mask.height = image.height();
    const int h = mask.height;
    mask.bits.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(h), false);
    for (int i = 0; i < mask.width; ++i)
        for (int j = 0; j < h; ++j) {
            // Read as an opaque colour: the alpha does not count.
            const QRgb colour = image.pixel(i, j) & 0x00ffffffu;
            const bool opaque = colour == 0x00ff0000u || colour == 0x00000000u;
            // Image rows count from the top and mask rows from the bottom: at height 4, pixel (2,
            // 3) is in the bottom row and sets bit 2 * 4 + 0 = 8.
            mask.bits[static_cast<std::size_t>(i) * h + static_cast<std::size_t>(h - 1 - j)] =
                opaque;
        }
    return mask;
}

bool PhotolithographyMask::load(const QString& fileName, PhotolithographyMask& mask,
                                QString& reason)
{
    if (fileName.isEmpty()) {
        reason = QStringLiteral("No file name given.");
        return false;
    }
    QImageReader reader(fileName);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        reason = reader.errorString();
        return false;
    }
    // Assigned only after a successful read, so a failed load keeps the caller's mask.
    mask = fromImage(image);
    return true;
}

} // namespace Operations
} // namespace Core
