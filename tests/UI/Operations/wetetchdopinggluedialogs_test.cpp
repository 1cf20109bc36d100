// The options dialogs of the lattice wet etches, random-walk doping and
// gluing: their forms, the units the random-walk dialog converts and the
// fields it keeps coupled, the gluing limits, and how they fill themselves
// from a stored list step.

#include "UI/Operations/bcaetchingdialog.h"
#include "UI/Operations/gluesubstratedialog.h"
#include "UI/Operations/randomwalkdopingdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Parameters = std::map<QString, QVariant>;
using namespace Ui::Operations;

TEST(BCAEtchingDialog, FormDefaultsAndStoredDepth)
{
    BCAEtchingDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Wet Etching Options");
    EXPECT_EQ(dialog.size(), QSize(250, 134));
    auto* depth = dialog.findChild<QDoubleSpinBox*>("dbxEtchDepth");
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->geometry(), QRect(50, 40, 151, 22));
    EXPECT_EQ(depth->decimals(), 4);
    EXPECT_EQ(depth->minimum(), 0);
    EXPECT_EQ(depth->maximum(), 1e9);
    EXPECT_DOUBLE_EQ(depth->singleStep(), 0.353552);
    EXPECT_EQ(depth->suffix(), " units");
    EXPECT_EQ(dialog.getEtchDepth(), 10);
    EXPECT_EQ(depth->toolTip(), "Set the depth of the etching. This is how far down the (100) "
                                "plane on the surface will be etched.");

    dialog.loadParameters({{"Other", 3.0}});
    EXPECT_EQ(dialog.getEtchDepth(), 10);
    dialog.loadParameters({{"Depth", 2.5}});
    EXPECT_EQ(dialog.getEtchDepth(), 2.5);
    EXPECT_EQ(dialog.getParameters().depth, 2.5);
}

struct RandomWalkForm
{
    RandomWalkDopingDialog dialog{nullptr};
    QLineEdit* cellSize = dialog.findChild<QLineEdit*>("lineCellSize");
    QLineEdit* diffusion = dialog.findChild<QLineEdit*>("lineDiffusionCoefficient");
    QLineEdit* timeStep = dialog.findChild<QLineEdit*>("lineTimeStepDuration");
    QLineEdit* concentration = dialog.findChild<QLineEdit*>("lineDopantConcentration");
    QDoubleSpinBox* threshold = dialog.findChild<QDoubleSpinBox*>("dblThresholdRatio");
    QDoubleSpinBox* time = dialog.findChild<QDoubleSpinBox*>("dblDopingTime");
    QComboBox* material = dialog.findChild<QComboBox*>("cbxDopedMaterial");
};

// The defaults as shown, and the getters in SI units: 0.1 um is 1e-7 m,
// 2.6e-14 cm^2/s is 2.6e-18 m^2/s, 4.1e20 cm^-3 is 4.1e26 m^-3 and 10 % of
// it the threshold, 60 minutes are 3600 s.
TEST(RandomWalkDopingDialog, ShowsTheDefaultsAndConvertsToSiUnits)
{
    RandomWalkForm form;
    ASSERT_TRUE(form.cellSize && form.diffusion && form.timeStep && form.concentration &&
                form.threshold && form.time && form.material);
    EXPECT_EQ(form.dialog.windowTitle(), "Random Walk Doping Options");
    EXPECT_EQ(form.dialog.size(), QSize(400, 550));
    EXPECT_EQ(form.cellSize->text(), "0.1");
    EXPECT_EQ(form.diffusion->text(), "2.6e-14");
    EXPECT_EQ(form.timeStep->text(), "320.513");
    EXPECT_EQ(form.concentration->text(), " 4.1e20");
    EXPECT_EQ(form.threshold->value(), 10);
    EXPECT_EQ(form.threshold->suffix(), " %");
    EXPECT_EQ(form.time->value(), 60);
    EXPECT_EQ(form.time->suffix(), " minutes");
    const auto* validator = qobject_cast<const QDoubleValidator*>(form.cellSize->validator());
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->top(), 1e120);
    EXPECT_EQ(validator->decimals(), 6);
    EXPECT_EQ(form.concentration->validator(), validator);

    // Process 13 lists 1, 14, 15 and 16; silicon and poly-silicon are left
    // out.
    std::vector<unsigned> offered;
    for (int i = 0; i < form.material->count(); ++i)
        offered.push_back(form.material->itemData(i).toUInt());
    EXPECT_EQ(offered, (std::vector<unsigned>{14, 15}));

    EXPECT_DOUBLE_EQ(form.dialog.getCellSize(), 1e-7);
    EXPECT_DOUBLE_EQ(form.dialog.getDiffusionCoefficient(), 2.6e-18);
    EXPECT_DOUBLE_EQ(form.dialog.getSurfaceConcentration(), 4.1e26);
    EXPECT_DOUBLE_EQ(form.dialog.getThresholdConcentration(), 4.1e25);
    EXPECT_DOUBLE_EQ(form.dialog.getDopingTime(), 3600);
    EXPECT_DOUBLE_EQ(form.dialog.getTimeStepDuration(), 320.513);
    const auto p = form.dialog.getParameters();
    EXPECT_EQ(p.dopedMaterial, 14u);
    EXPECT_EQ(p.cellSize, 1e-7f);
    EXPECT_EQ(p.timeStep, 320.513f);
    EXPECT_EQ(p.dopingTime, 3600.0f);
}

// D = a * 0.5e-6 * a * 1e-6 * 1e4 / (6 t) after the cell size or the time
// step was edited, t = a * 0.5e-6 * a * 1e-6 / (6 D 1e-4) after D was:
// a = 0.2 um, t = 320.513 s gives 1.04e-13 cm^2/s, four times the default;
// then D = 5.2e-14 gives t = 2e-14 / 3.12e-17 = 641.026 s.
TEST(RandomWalkDopingDialog, CellSizeTimeStepAndDiffusionStayCoupled)
{
    RandomWalkForm form;
    // Texts the constructor set count as edits: leaving the cell size
    // field recomputes D, to the default again.
    emit form.cellSize->editingFinished();
    EXPECT_EQ(form.diffusion->text(), "2.6e-14");

    form.cellSize->setText("0.2");
    emit form.cellSize->editingFinished();
    EXPECT_EQ(form.diffusion->text(), "1.04e-13");
    // The time step keeps its value; only the flag of the edited field
    // is consumed.
    EXPECT_EQ(form.timeStep->text(), "320.513");

    form.diffusion->setText("5.2e-14");
    emit form.diffusion->editingFinished();
    EXPECT_EQ(form.timeStep->text(), "641.026");
    // The new time step is itself an edit: leaving that field recomputes
    // D, which stays (6 D t / a^2 is already 0.5).
    emit form.timeStep->editingFinished();
    EXPECT_EQ(form.diffusion->text(), "5.2e-14");

    // Without a new edit, leaving a field changes nothing.
    form.diffusion->setText("1e-13");
    emit form.diffusion->editingFinished();
    const QString shown = form.timeStep->text();
    emit form.diffusion->editingFinished();
    EXPECT_EQ(form.timeStep->text(), shown);
    emit form.cellSize->editingFinished();
    EXPECT_EQ(form.diffusion->text(), "1e-13");
}

TEST(RandomWalkDopingDialog, LoadsAStoredStepInDialogUnits)
{
    RandomWalkForm form;
    form.dialog.loadParameters({{"Diffusion Coefficient", 2.6e-18},
                                {"Cell Size", 2e-7},
                                {"Time Step Duration", 100.0},
                                {"Surface Concentration", 1e26},
                                {"Doping Time", 1800.0},
                                {"Doping Threshold", 5e24},
                                {"Material_Id", 15u},
                                {"Material", "N-Doped Silicon"}});
    EXPECT_EQ(form.diffusion->text(), "2.6e-14");
    EXPECT_EQ(form.cellSize->text(), "0.2");
    EXPECT_EQ(form.timeStep->text(), "100");
    EXPECT_EQ(form.concentration->text(), "1e+20");
    EXPECT_EQ(form.time->value(), 30);
    // 5e24 / (1e20 cm^-3 * 1e6 * 0.01) = 5 %.
    EXPECT_DOUBLE_EQ(form.threshold->value(), 5);
    EXPECT_EQ(form.dialog.getDopedMaterial(), 15u);

    // An empty map changes nothing.
    form.dialog.loadParameters({});
    EXPECT_EQ(form.cellSize->text(), "0.2");
    EXPECT_EQ(form.dialog.getDopedMaterial(), 15u);
}

TEST(GlueSubstrateDialog, LimitsFixXAndYAndBoundTheShifts)
{
    GlueSubstrateDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Glue Substrate");
    EXPECT_EQ(dialog.size(), QSize(370, 237));
    auto* sizeX = dialog.findChild<QSpinBox*>("sbxSizeX");
    auto* sizeY = dialog.findChild<QSpinBox*>("sbxSizeY");
    auto* sizeZ = dialog.findChild<QSpinBox*>("sbxSizeZ");
    auto* shiftX = dialog.findChild<QSpinBox*>("sbxDisplacementX");
    auto* shiftY = dialog.findChild<QSpinBox*>("sbxDisplacementY");
    auto* invert = dialog.findChild<QCheckBox*>("chkInvertTopSubstrate");
    ASSERT_TRUE(sizeX && sizeY && sizeZ && shiftX && shiftY && invert);
    EXPECT_EQ(sizeZ->maximum(), 999999999);
    EXPECT_EQ(sizeZ->value(), 0);
    EXPECT_EQ(invert->text(), "Invert Top Substrate");

    dialog.setLimits(10, 12, 8, 6, 0);
    EXPECT_EQ(dialog.getSizeX(), 10u);
    EXPECT_FALSE(sizeX->isEnabled());
    EXPECT_EQ(dialog.getSizeY(), 12u);
    EXPECT_FALSE(sizeY->isEnabled());
    EXPECT_EQ(dialog.getSizeZ(), 8u);
    EXPECT_TRUE(sizeZ->isEnabled());
    sizeZ->setValue(3);
    EXPECT_EQ(dialog.getSizeZ(), 8u);
    sizeZ->setValue(20);
    shiftX->setValue(9);
    EXPECT_EQ(dialog.getDisplacementX(), 6);
    shiftY->setValue(2);
    EXPECT_EQ(dialog.getDisplacementY(), 0);
    invert->setChecked(true);
    const auto p = dialog.getParameters();
    EXPECT_EQ(p.finalSizeX, 10u);
    EXPECT_EQ(p.finalSizeY, 12u);
    EXPECT_EQ(p.finalSizeZ, 20u);
    EXPECT_EQ(p.displacementX, 6);
    EXPECT_EQ(p.displacementY, 0);
    EXPECT_TRUE(p.invert);
}

} // namespace
