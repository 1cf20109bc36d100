/*
 * Checks what the window icon loader returns for three states of icon.ico in the working
 * directory: absent, unreadable and valid. The first two must give the same 32 by 32 square in one
 * opaque red, the third the picture at its own size. The tests share that one path, so the fixture
 * deletes the file after each of them.
 */
#include "UI/windowicon.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The test main runs every process in a fresh working directory, which
// holds no icon.ico until a test writes one.
class WindowIconTest : public ::testing::Test
{
protected:
    void TearDown() override { QFile::remove(QDir::current().filePath("icon.ico")); }
};

TEST_F(WindowIconTest, MissingIconGivesTheRedSquare)
{
    const QImage icon = Ui::loadWindowIconPixmap().toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    for (const QPoint& p : {QPoint(0, 0), QPoint(31, 0), QPoint(16, 16), QPoint(31, 31)})
        EXPECT_EQ(icon.pixelColor(p), QColor(207, 8, 12, 255));
}

TEST_F(WindowIconTest, UnreadableIconGivesTheRedSquare)
{
    QFile broken("icon.ico");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an icon");
    // Closing writes out the buffered bytes, so the loader meets the text and not an empty file.
    broken.close();
    const QImage icon = Ui::loadWindowIconPixmap().toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.pixelColor(5, 5), QColor(207, 8, 12, 255));
}

TEST_F(WindowIconTest, IconFileKeepsItsOwnSize)
{
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(QColor(0, 128, 255));
    ASSERT_TRUE(picture.save("icon.ico", "ICO"));
    const QImage icon = Ui::loadWindowIconPixmap().toImage();
    EXPECT_EQ(icon.size(), QSize(48, 48));
    EXPECT_EQ(icon.pixelColor(10, 10), QColor(0, 128, 255));
}

} // namespace
