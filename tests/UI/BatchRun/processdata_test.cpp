// Process-list steps: ids, parameters and their visibility, type names.

#include "UI/BatchRun/processdata.h"
#include "Util/vector3d.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

using Ui::ProcessData;

TEST(ProcessData, TypeNamesAndUnknownNumbers)
{
    // The table takes the last named number, 19, the first one past it, 20, one further out and a
    // negative one, so both ends of the range are covered.
    const std::pair<int, const char*> cases[] = {
        {0, "Photolithography"}, {1, "Si wet etching"},        {4, "CVD"},
        {9, "Spin Coating"},     {11, "Create Substrate"},     {13, "Simple RIE"},
        {15, "Si Oxidation"},    {16, "Isotropic Deposition"}, {19, "Doping (Random Walk CA)"},
        {20, "Unknown process"}, {25, "Unknown process"},      {-1, "Unknown process"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(ProcessData::getProcessTypeName(c.first), QString(c.second));
    }
}

TEST(ProcessData, IdsCountUpAndCopiesKeepThem)
{
    // The ids are compared with each other and not with fixed numbers, since steps made earlier in
    // the same program may have used some up. No other step may be made between these two lines.
    ProcessData first(4);
    ProcessData second(5);
    EXPECT_EQ(second.getId(), first.getId() + 1);
    first.setProcessParameter("Thickness", 2.5, true);
    first.setExpanded(true);
    const ProcessData copy = first;
    EXPECT_EQ(copy.getId(), first.getId());
    EXPECT_EQ(copy.getProcessType(), 4);
    EXPECT_TRUE(copy.isExpanded());
    EXPECT_EQ(copy.getProcessParameter("Thickness").toDouble(), 2.5);
    // Assignment replaces the id as well, so afterwards two live objects share one id.
    second = first;
    EXPECT_EQ(second.getId(), first.getId());
}

TEST(ProcessData, ParametersAndVisibility)
{
    ProcessData step(11);
    EXPECT_FALSE(step.isExpanded());
    step.setProcessParameter("Volume Size X", 10u, true);
    step.setProcessParameter("SphericalSubstrate", false, false);
    // The key does not exist yet, so this update has to add the value itself.
    step.updateProcessParameter("Material_Color", QColor(Qt::red));
    step.setProcessParameter("Lower Left Front Corner",
                             QVariant::fromValue(Util::Vector3D(1, 2, 3)), true);

    EXPECT_TRUE(step.getParameterVisibility("Volume Size X"));
    EXPECT_FALSE(step.getParameterVisibility("SphericalSubstrate"));
    // Set by update alone: no visibility entry, so hidden.
    EXPECT_FALSE(step.getParameterVisibility("Material_Color"));
    EXPECT_EQ(step.getProcessParameter("Material_Color").value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(step.getProcessParameter("Lower Left Front Corner").value<Util::Vector3D>().y, 2.0);

    // Updating keeps the visibility entry.
    step.updateProcessParameter("Volume Size X", 12u);
    EXPECT_TRUE(step.getParameterVisibility("Volume Size X"));
    EXPECT_EQ(step.getProcessParameter("Volume Size X").toUInt(), 12u);

    // Snapshot taken before a missing key is read. A lookup that inserted an empty "Radius" entry
    // would make the later comparison fail.
    const auto before = step.getProcessParameters();
    EXPECT_FALSE(step.getProcessParameter("Radius").isValid());
    EXPECT_FALSE(step.getParameterVisibility("Radius"));
    EXPECT_EQ(step.getProcessParameters(), before);
    // Four keys for five writes: the second write to "Volume Size X" replaced its value.
    EXPECT_EQ(before.size(), 4u);
}

} // namespace
