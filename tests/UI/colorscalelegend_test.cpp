// The colour legend of the view: the range it gathers from the volumes
// drawn as a particle-count field, its labels and where they go.

#include "Model/Automaton/totalvolume.h"
#include "Model/document.h"
#include "UI/colorscalelegend.h"
#include "support/testvolumes.h"

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Model::Automaton::TotalVolume;

namespace {

// A 1 x 1 x 2 volume of material 1 whose field (mode 2, P minus N) is
// pCount in cell 0 and -nCount in cell 1, rebuilt in the given mode.
boost::shared_ptr<TotalVolume> fieldVolume(std::uint32_t pCount, std::uint32_t nCount, int mode)
{
    boost::shared_ptr<TotalVolume> volume(
        TestSupport::makeVolume(1, 1, 2, [](unsigned, unsigned, unsigned) {
            return 1u;
        }).release());
    volume->getOrCreateParticleCountField("Random Walk Particle Count Type P")[0] = pCount;
    volume->getOrCreateParticleCountField(
        "Random Walk Particle Count Type N")[TotalVolume::particleCountersPerCell] = nCount;
    volume->getPainter()->setRenderMode(mode);
    volume->getPainter()->update();
    return volume;
}

} // namespace

TEST(ColorScaleLegendTest, GathersTheRangeOfTheFieldVolumes)
{
    Model::Document document;
    Ui::ColorScaleLegend legend(nullptr, &document);
    EXPECT_FALSE(legend.mergeRange()) << "no volume";

    // Mode 0 volumes do not count, and leave the legend's range alone.
    document.addObject(fieldVolume(50, 40, 0));
    EXPECT_FALSE(legend.mergeRange());
    EXPECT_EQ(0.0f, legend.getColorScale().getMin());
    EXPECT_EQ(1.0f, legend.getColorScale().getMax());

    // Ranges 0 to 10 and -5 to 3: the legend spans -5 to 10; a hidden
    // volume counts as well.
    document.addObject(fieldVolume(10, 0, 3));
    boost::shared_ptr<TotalVolume> hidden = fieldVolume(3, 5, 3);
    hidden->getPainter()->setHidden(true);
    document.addObject(hidden);
    EXPECT_TRUE(legend.mergeRange());
    EXPECT_EQ(-5.0f, legend.getColorScale().getMin());
    EXPECT_EQ(10.0f, legend.getColorScale().getMax());
}

TEST(ColorScaleLegendTest, LabelsInScientificNotationNearTheBottomCornersInsideTheView)
{
    // x = int(0.05 W + left) - 5 * length for the minimum, int(0.95 W +
    // left) - 5 * length for the maximum, each then moved inward as far as
    // needed to lie within 0 to W (the text renderer takes the view's own
    // pixels); y = int(0.95 H + top). Texts here are 10 pixels a character.
    struct Case
    {
        float minimum, maximum;
        int width, height, left, top;
        const char* minimumText;
        int minimumX;
        const char* maximumText;
        int maximumX;
        int y;
    } cases[] = {
        // 32 - 5 * 13 = -33, moved to 0; 608 - 5 * 12 = 548 would end at
        // 668, moved to 640 - 120 = 520; 0.95 * 480 = 456.
        {-5, 10, 640, 480, 0, 0, "-5.000000e+00", 0, "1.000000e+01", 520, 456},
        // 51 + 10 - 5 * 12 = 1 stays; 969 + 10 - 5 * 13 = 914 would end at
        // 1044, moved to 1020 - 130 = 890; 729.6 + 20 = 749.6 truncated.
        {12.5f, -0.25f, 1020, 768, 10, 20, "1.250000e+01", 1, "-2.500000e-01", 890, 749},
        // The new volume's 0 to 1 in an 800-pixel view: 40 - 60 = -20 moved
        // to 0; 760 - 60 = 700 would end at 820, moved to 680.
        {0, 1, 800, 600, 0, 0, "0.000000e+00", 0, "1.000000e+00", 680, 570},
        // Wide enough for both: 100 - 60 = 40 and 1900 - 60 = 1840 (ends at
        // 1960) stay.
        {0, 1, 2000, 600, 0, 0, "0.000000e+00", 40, "1.000000e+00", 1840, 570},
    };
    const auto tenPerCharacter = [](const QString& text) { return 10 * text.size(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimumText);
        ColorScale scale(c.minimum, c.maximum, 0);
        const auto low = Ui::ColorScaleLegend::minimumLabel(scale, c.width, c.height, c.left, c.top,
                                                            tenPerCharacter);
        const auto high = Ui::ColorScaleLegend::maximumLabel(scale, c.width, c.height, c.left,
                                                             c.top, tenPerCharacter);
        EXPECT_EQ(QString(c.minimumText), low.text);
        EXPECT_EQ(c.minimumX, low.x);
        EXPECT_EQ(c.y, low.y);
        EXPECT_EQ(QString(c.maximumText), high.text);
        EXPECT_EQ(c.maximumX, high.x);
        EXPECT_EQ(c.y, high.y);
    }
}
