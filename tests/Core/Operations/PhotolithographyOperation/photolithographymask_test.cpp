// The mask image rule: which pixels of an image make opaque mask bits, and
// where each pixel's bit lands.

#include "Core/Operations/PhotolithographyOperation/photolithographymask.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Core::Operations::PhotolithographyMask;

QImage whiteImage(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(QColor(255, 255, 255));
    return image;
}

TEST(PhotolithographyMask, OnlyPureRedAndPureBlackAreOpaque)
{
    // A 3 x 2 image, white but for one pixel at its top-right corner (image
    // column 2, row 0). Column i is mask x = i and row j mask y = h - 1 - j,
    // so the pixel is mask (2, 1): bit 2 * 2 + 1 = 5.
    struct Case
    {
        const char* name;
        QColor colour;
        QImage::Format format;
        bool opaque;
    };
    const Case cases[] = {
        {"pure black", QColor(0, 0, 0), QImage::Format_RGB32, true},
        {"pure red", QColor(255, 0, 0), QImage::Format_RGB32, true},
        {"red one step off", QColor(254, 0, 0), QImage::Format_RGB32, false},
        {"black one step off", QColor(0, 0, 1), QImage::Format_RGB32, false},
        {"dark grey", QColor(30, 30, 30), QImage::Format_RGB32, false},
        {"dark red", QColor(128, 0, 0), QImage::Format_RGB32, false},
        {"pure green", QColor(0, 255, 0), QImage::Format_RGB32, false},
        // The alpha does not count: a nearly transparent pure red is opaque.
        {"red with alpha 10", QColor(255, 0, 0, 10), QImage::Format_ARGB32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = whiteImage(3, 2, c.format);
        image.setPixelColor(2, 0, c.colour);
        const PhotolithographyMask mask = PhotolithographyMask::fromImage(image);
        EXPECT_EQ(mask.width, 3);
        EXPECT_EQ(mask.height, 2);
        std::vector<bool> expected(6, false);
        expected[5] = c.opaque;
        EXPECT_EQ(mask.bits, expected);
    }
}

TEST(PhotolithographyMask, TheBottomImageRowIsMaskRowZero)
{
    // A 2 x 3 image with black pixels at (0, 2) (bottom left) and (1, 0)
    // (top right): mask (0, 0) is bit 0, mask (1, 2) is bit 1 * 3 + 2 = 5.
    QImage image = whiteImage(2, 3);
    image.setPixelColor(0, 2, Qt::black);
    image.setPixelColor(1, 0, Qt::black);
    const PhotolithographyMask mask = PhotolithographyMask::fromImage(image);
    EXPECT_EQ(mask.bits, (std::vector<bool>{true, false, false, false, false, true}));
}

TEST(PhotolithographyMask, LoadsAPngAndKeepsTheOldMaskWhenAFileDoesNotLoad)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A 4 x 4 checkerboard, black where image column + row is even.
    QImage image = whiteImage(4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if ((i + j) % 2 == 0)
                image.setPixelColor(i, j, Qt::black);
    const QString png = folder.filePath("checker.png");
    ASSERT_TRUE(image.save(png));

    PhotolithographyMask mask;
    QString reason;
    ASSERT_TRUE(PhotolithographyMask::load(png, mask, reason));
    ASSERT_EQ(mask.width, 4);
    ASSERT_EQ(mask.height, 4);
    // Mask (x, y) comes from image (x, 3 - y): opaque when x + 3 - y is
    // even, that is when x + y is odd.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(mask.bits[x * 4 + y], (x + y) % 2 == 1) << x << ", " << y;

    QFile notAnImage(folder.filePath("notes.png"));
    ASSERT_TRUE(notAnImage.open(QIODevice::WriteOnly));
    notAnImage.write("this is text, not a picture\n");
    notAnImage.close();

    const PhotolithographyMask before = mask;
    for (const QString& name : {folder.filePath("missing.png"), notAnImage.fileName(), QString()}) {
        SCOPED_TRACE(name.toStdString());
        reason.clear();
        EXPECT_FALSE(PhotolithographyMask::load(name, mask, reason));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(mask.bits, before.bits);
        EXPECT_EQ(mask.width, 4);
        EXPECT_EQ(mask.height, 4);
    }
}

} // namespace
