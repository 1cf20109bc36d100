// The options dialogs of anisotropic deposition and etching, physical vapour
// deposition, ion implantation and oxidation: forms, defaults and ranges,
// the materials offered, the values handed out and how they fill
// themselves from a stored list step.

#include "Model/Process/processfactory.h"
#include "UI/Operations/anisotropicdepositiondialog.h"
#include "UI/Operations/anisotropicetchingdialog.h"
#include "UI/Operations/ionimplantationoptionsdialog.h"
#include "UI/Operations/pvdoptionsdialog.h"
#include "UI/Operations/simpleoxidationoptionsdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Model::Process::Process;
using Model::Process::ProcessFactory;
using Parameters = std::map<QString, QVariant>;
using namespace Ui::Operations;

// Keeps the order and any duplicates of the entries, so a comparison with the result checks the
// sequence as well as the set of ids.
std::vector<unsigned> idsOf(const QComboBox* combo)
{
    std::vector<unsigned> ids;
    for (int i = 0; i < combo->count(); ++i)
        ids.push_back(combo->itemData(i).toUInt());
    return ids;
}

// Records a missing widget as a non-fatal failure and returns null. The form test asserts the
// pointer before using it; the other tests use it directly and rely on the names being right.
template <typename Widget> Widget* child(QDialog& dialog, const char* name)
{
    Widget* found = dialog.findChild<Widget*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The settings expected right after construction, before anything is entered or loaded. A step of
// 0, as in the ratio rows, means that the arrows leave the value alone and only typing changes it.
struct SpinSettings
{
    const char* name;
    int decimals;
    double minimum, maximum, step, value;
    QString suffix;
    bool enabled;
};

// One row for each dialog class. The row holds a function that makes the dialog, not the dialog
// itself, so every test run starts from a fresh one that the caller owns.
struct DialogKind
{
    const char* formName;
    std::function<std::unique_ptr<QDialog>()> make;
    QString title;
    QSize size;
    std::vector<SpinSettings> spins;
    // Names of labels and radio buttons alike; textOf() finds out which of the two a name belongs
    // to.
    std::vector<std::pair<const char*, QString>> texts;
    // Null for a dialog without a material list; offered is then not looked at.
    const char* comboName;
    // The ids offered, worked out from the built-in catalogue.
    std::vector<unsigned> offered;
};

// The ids 1 to 16 without 2, in the order in which the combo boxes have to list them.
const std::vector<unsigned> allBuiltIn = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

std::vector<DialogKind> dialogKinds()
{
    // In the oxidation row the time, temperature and pressure boxes are disabled because the
    // dialog starts with the thickness chosen. The conversion box belongs to neither way and is
    // enabled. The ratio may go down to 0 except in the PVD row, where it ends at 0.01.
    return {
        {"AnisotropicDepositionBaseDialog",
         [] { return std::unique_ptr<QDialog>(new AnisotropicDepositionDialog(nullptr, 16)); },
         "Anisotropic Deposition Options",
         QSize(320, 300),
         {{"dbxFilmThickness", 2, 0, 1e9, 1, 10, " units", true},
          {"dbxHVRatio", 3, 0, 1e9, 0, 0.5, "", true}},
         {{"label", "Material"}, {"label_2", "Film thickness"}, {"label_3", "Horizontal ratio"}},
         "cbxMaterials",
         allBuiltIn},
        {"PVDOptionsBaseDialog",
         [] { return std::unique_ptr<QDialog>(new PVDOptionsDialog(nullptr, 4)); },
         "PVD Options",
         QSize(299, 390),
         {{"dbxFilmThickness", 2, 0, 1e9, 1, 10, " units", true},
          {"dbxHVRatio", 2, 0.01, 1e9, 0, 0.5, "", true}},
         {{"label", "Material"},
          {"label_2", "Film thickness"},
          {"label_3", "Horizontal ratio"},
          {"radDepositOnTop", "Deposit on top"},
          {"radDepositOnBottom", "Deposit on bottom"},
          {"radDepositOnTopAndBottom", "Deposit on both sides"}},
         "cbxMaterials",
         {4, 5, 6, 7, 8, 9, 10}},
        {"AnisotropicEtchingBaseDialog",
         [] { return std::unique_ptr<QDialog>(new AnisotropicEtchingDialog(nullptr, 17)); },
         "Anisotropic Etching Options",
         QSize(300, 300),
         {{"dbxEtchDepth", 2, 0, 1e9, 1, 10, " units", true},
          {"dbxHVRatio", 3, 0, 1e9, 0, 0.5, "", true}},
         {{"label", "Material"}, {"label_2", "Etch Depth"}, {"label_3", "Horizontal ratio"}},
         "cbxMaterials",
         allBuiltIn},
        // Process 15 lists 1, 14, 15 and 16; silicon and poly-silicon are
        // left out.
        {"IonImplantationOptionsBaseDialog",
         [] { return std::unique_ptr<QDialog>(new IonImplantationOptionsDialog(nullptr)); },
         "Ion Implantation Options",
         QSize(268, 297),
         {{"dblImplantationDepth", 2, 0, 1e9, 1, 50, " units", true},
          {"dblVerticalSpread", 2, 0, 1e9, 1, 20, " units", true},
          {"dblAnnealingDistance", 2, 0, 1e9, 1, 10, " units", true}},
         {{"label", "Doped Material"},
          {"label_2", "Implantation Depth"},
          {"label_3", "Vertical Spread"},
          {"label_4", "Annealing Distance"}},
         "cbxDopedMaterial",
         {14, 15}},
        {"SimpleOxidationOptionsBaseDialog",
         [] { return std::unique_ptr<QDialog>(new SimpleOxidationOptionsDialog(nullptr)); },
         "Si Oxidation Options",
         QSize(400, 350),
         {{"sbxOxideThickness", 2, 0, 100000, 1, 10, " microns", true},
          {"sbxOxidationTime", 2, 0, 1000, 1, 2, " hours", false},
          {"sbxOxidationTemperature", 2, 0, 2000, 1, 1273, " K", false},
          {"sbxOxidationPressure", 2, 0, 1, 0.1, 1, " atm", false},
          {"sbxMicronConversion", 2, 0.01, 1e9, 1, 100, "", true}},
         {{"radOxideThickness", "Oxide thickness"},
          {"radOxidationTime", "Oxidation Time"},
          {"label", "Time"},
          {"label_2", "Temperature"},
          {"label_3", "Pressure"},
          {"label_4", "Cell units per micron"}},
         nullptr,
         {}},
    };
}

// Tries a label first and a radio button second. If neither exists, the failure is recorded and an
// empty string returned, so the caller's loop goes on to the remaining texts.
QString textOf(QDialog& dialog, const char* name)
{
    if (QLabel* label = dialog.findChild<QLabel*>(name))
        return label->text();
    if (QRadioButton* radio = dialog.findChild<QRadioButton*>(name))
        return radio->text();
    ADD_FAILURE() << "no label or radio button " << name;
    return QString();
}

TEST(DistanceStepDialogs, FormsCarryTheirNamesTitlesDefaultsRangesAndMaterials)
{
    for (const DialogKind& kind : dialogKinds()) {
        // Together with the trace for each spin box further down, this puts the form and the
        // widget into every failure message; the line number alone would not tell the rows apart.
        SCOPED_TRACE(kind.formName);
        std::unique_ptr<QDialog> dialog = kind.make();
        EXPECT_EQ(dialog->objectName(), kind.formName);
        EXPECT_EQ(dialog->windowTitle(), kind.title);
        EXPECT_EQ(dialog->size(), kind.size);
        for (const SpinSettings& s : kind.spins) {
            SCOPED_TRACE(s.name);
            QDoubleSpinBox* spin = child<QDoubleSpinBox>(*dialog, s.name);
            // Ends the whole test when a box is missing, since the lines below dereference it; the
            // dialogs after it are then not checked.
            ASSERT_NE(spin, nullptr);
            EXPECT_EQ(spin->decimals(), s.decimals);
            // The doubles can be compared exactly because QDoubleSpinBox rounds its range and
            // value to its decimals, and no literal in the table has more digits than its box. A
            // row with more digits than its decimals would fail.
            EXPECT_EQ(spin->minimum(), s.minimum);
            EXPECT_EQ(spin->maximum(), s.maximum);
            EXPECT_EQ(spin->singleStep(), s.step);
            EXPECT_EQ(spin->value(), s.value);
            EXPECT_EQ(spin->suffix(), s.suffix);
            EXPECT_EQ(spin->isEnabled(), s.enabled);
        }
        for (const auto& text : kind.texts)
            EXPECT_EQ(textOf(*dialog, text.first), text.second) << text.first;
        if (kind.comboName) {
            QComboBox* list = child<QComboBox>(*dialog, kind.comboName);
            ASSERT_NE(list, nullptr);
            // Compares the complete list, so a missing, an additional or a misplaced material
            // fails.
            EXPECT_EQ(idsOf(list), kind.offered);
            // value(0) gives an invalid size if the entry has no icon, so a missing icon shows up
            // as a failed comparison and not as an access past the end.
            EXPECT_EQ(list->itemIcon(0).availableSizes().value(0), QSize(100, 100));
        }
        QDialogButtonBox* buttons = child<QDialogButtonBox>(*dialog, "buttonBox");
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    }
}

TEST(DistanceStepDialogs, TitlesFollowTheProcessNameAndListsItsMaterials)
{
    // A process made up on the spot, not taken from the factory: title and materials can only come
    // from the object passed in.
    const Process etch("Nitride Strip", 77, {5, 3, 999});
    AnisotropicEtchingDialog etching(etch, nullptr);
    EXPECT_EQ(etching.windowTitle(), "Nitride Strip Options");
    // 999 is no material of the catalogue and is left out; the list order
    // is the process's.
    EXPECT_EQ(idsOf(etching.findChild<QComboBox*>("cbxMaterials")), (std::vector<unsigned>{5, 3}));
    // The same process is accepted by a dialog for another kind of step, and the title again
    // follows the process name alone.
    AnisotropicDepositionDialog deposition(etch, nullptr);
    EXPECT_EQ(deposition.windowTitle(), "Nitride Strip Options");
    // The process is a temporary that is gone after this statement, while the dialog is still
    // questioned below. The dialog therefore has to take over what it needs during construction
    // and must not hold on to a reference.
    PVDOptionsDialog vapour(Process("Sputtering", 78, {}), nullptr);
    EXPECT_EQ(vapour.windowTitle(), "Sputtering Options");
    // An empty list gives material 0.
    EXPECT_EQ(vapour.getMaterialId(), 0u);
}

TEST(DistanceStepDialogs, ParametersCarryTheValuesShown)
{
    {
        AnisotropicDepositionDialog dialog(nullptr, 16);
        // 3.25 and 1.125 are sums of powers of two and fit the decimals of their boxes. They
        // survive both the rounding in the box and the conversion to float, so the exact
        // comparisons below are sound.
        child<QDoubleSpinBox>(dialog, "dbxFilmThickness")->setValue(3.25);
        child<QDoubleSpinBox>(dialog, "dbxHVRatio")->setValue(1.125);
        // The list starts with 1, 3, 4, so index 2 stands for id 4.
        child<QComboBox>(dialog, "cbxMaterials")->setCurrentIndex(2);
        const auto p = dialog.getParameters();
        EXPECT_EQ(p.material, 4u);
        EXPECT_EQ(p.thickness, 3.25f);
        EXPECT_EQ(p.horizontalRatio, 1.125f);
    }
    {
        AnisotropicEtchingDialog dialog(nullptr, 17);
        child<QDoubleSpinBox>(dialog, "dbxEtchDepth")->setValue(7.5);
        // 0 is the lower end of this range and has to arrive unchanged, in contrast to the vapour
        // deposition below.
        child<QDoubleSpinBox>(dialog, "dbxHVRatio")->setValue(0);
        const auto p = dialog.getParameters();
        // The combo box was not touched, so this is the first entry of the list.
        EXPECT_EQ(p.material, 1u);
        EXPECT_EQ(p.depth, 7.5f);
        EXPECT_EQ(p.horizontalRatio, 0.0f);
    }
    {
        PVDOptionsDialog dialog(nullptr, 4);
        EXPECT_EQ(dialog.getDepositOn(), 1);
        // The dialog starts in mode 1, so the sequence 2, 3, 1 makes every click a real change.
        // With "top" in first place that click would prove nothing.
        const std::pair<const char*, int> modes[] = {
            {"radDepositOnBottom", 2}, {"radDepositOnTopAndBottom", 3}, {"radDepositOnTop", 1}};
        for (const auto& mode : modes) {
            child<QRadioButton>(dialog, mode.first)->click();
            EXPECT_EQ(dialog.getDepositOn(), mode.second) << mode.first;
            EXPECT_EQ(dialog.getParameters().depositOn, mode.second);
        }
        // The ratio cannot go below 0.01 here.
        child<QDoubleSpinBox>(dialog, "dbxHVRatio")->setValue(0);
        // The 0 was raised to the box's minimum. The parameter is a float, so the comparison needs
        // 0.01f; the double 0.01 is a different number.
        EXPECT_EQ(dialog.getParameters().horizontalRatio, 0.01f);
        EXPECT_EQ(dialog.getParameters().material, 4u);
    }
    {
        IonImplantationOptionsDialog dialog(nullptr);
        child<QDoubleSpinBox>(dialog, "dblImplantationDepth")->setValue(12.5);
        // The list holds 14 and 15, so index 1 stands for id 15.
        child<QComboBox>(dialog, "cbxDopedMaterial")->setCurrentIndex(1);
        const auto p = dialog.getParameters();
        EXPECT_EQ(p.dopant, 15u);
        EXPECT_EQ(p.implantationDepth, 12.5f);
        // This value and the annealing distance were not changed and show that the defaults 20 and
        // 10 are handed out too.
        EXPECT_EQ(p.verticalSpread, 20.0f);
        EXPECT_EQ(p.annealingDistance, 10.0f);
        EXPECT_TRUE(p.dopableMaterials.empty());
    }
}

TEST(DistanceStepDialogs, OxidationEnablesOnlyTheChosenWaysBoxes)
{
    SimpleOxidationOptionsDialog dialog(nullptr);
    // Looks the box up anew on each call and so reports its state at that moment, which changes
    // with the clicks below.
    const auto enabled = [&](const char* name) {
        return child<QDoubleSpinBox>(dialog, name)->isEnabled();
    };
    EXPECT_FALSE(dialog.isOxidationTimeSet());
    // A copy of the values at this moment. The clicks that follow do not alter it, so it has to be
    // fetched again after them.
    auto p = dialog.getParameters();
    EXPECT_FALSE(p.timeGiven);
    EXPECT_EQ(p.oxideThickness, 10.0);
    EXPECT_EQ(p.micronConversion, 100.0);

    // A click and not just a changed value, so that the dialog's reaction to the radio button is
    // tested as well. It also has to release the other button, as only one way can be chosen.
    child<QRadioButton>(dialog, "radOxidationTime")->click();
    EXPECT_TRUE(dialog.isOxidationTimeSet());
    EXPECT_FALSE(child<QRadioButton>(dialog, "radOxideThickness")->isChecked());
    EXPECT_FALSE(enabled("sbxOxideThickness"));
    EXPECT_TRUE(enabled("sbxOxidationTime"));
    EXPECT_TRUE(enabled("sbxOxidationTemperature"));
    EXPECT_TRUE(enabled("sbxOxidationPressure"));
    // The conversion applies to both ways and stays enabled whichever is chosen.
    EXPECT_TRUE(enabled("sbxMicronConversion"));
    // The pressure stops at 1 atm.
    child<QDoubleSpinBox>(dialog, "sbxOxidationPressure")->setValue(3);
    // The 3 entered for the pressure was cut to 1. Time and temperature still show their defaults
    // of 2 and 1273, now that their boxes are enabled.
    p = dialog.getParameters();
    EXPECT_TRUE(p.timeGiven);
    EXPECT_EQ(p.oxidationTime, 2.0);
    EXPECT_EQ(p.temperature, 1273.0);
    EXPECT_EQ(p.pressure, 1.0);

    // The way back has to undo the switch completely, enabling the thickness and disabling the
    // boxes for the time.
    child<QRadioButton>(dialog, "radOxideThickness")->click();
    EXPECT_TRUE(enabled("sbxOxideThickness"));
    EXPECT_FALSE(enabled("sbxOxidationTime"));
    EXPECT_FALSE(enabled("sbxOxidationPressure"));
}

TEST(DistanceStepDialogs, LoadParametersSetsWhatTheStepStores)
{
    {
        SCOPED_TRACE("anisotropic deposition");
        AnisotropicDepositionDialog dialog(nullptr, 16);
        // Later loads in each block go to the same dialog and build on the values left there,
        // because a key that is absent leaves its widget as it is. The order of the loads
        // therefore matters. Here the id 9 and the name "Si", which has id 1, contradict each
        // other on purpose.
        dialog.loadParameters({{"Film Thickness", 4.5},
                               {"Horizontal to Vertical Ratio", 2.25},
                               {"Material_Id", 9u},
                               {"Material", "Si"}});
        EXPECT_EQ(dialog.getFilmThickness(), 4.5);
        EXPECT_EQ(dialog.getHorizontalRatio(), 2.25);
        EXPECT_EQ(dialog.getMaterialId(), 9u);
        // The id wins over the name; an id no entry carries changes nothing,
        // even when the name would match.
        dialog.loadParameters({{"Material_Id", 4242u}, {"Material", "Si"}});
        EXPECT_EQ(dialog.getMaterialId(), 9u);
        dialog.loadParameters({{"Material", "Si"}});
        EXPECT_EQ(dialog.getMaterialId(), 1u);
        // "Thickness" is the vapour deposition's key, not this one's.
        dialog.loadParameters({{"Thickness", 8.0}, {"Film Thickness", QVariant()}});
        // An invalid variant counts as absent. Converted to a number it would give 0, and the film
        // thickness would be lost instead of staying at 4.5.
        EXPECT_EQ(dialog.getFilmThickness(), 4.5);
    }
    {
        SCOPED_TRACE("anisotropic etching");
        AnisotropicEtchingDialog dialog(nullptr, 17);
        dialog.loadParameters(
            {{"Etch Depth", 6.0}, {"Horizontal to Vertical Ratio", 0.75}, {"Material_Id", 3u}});
        EXPECT_EQ(dialog.getEtchDepth(), 6.0);
        EXPECT_EQ(dialog.getHorizontalRatio(), 0.75);
        EXPECT_EQ(dialog.getMaterialId(), 3u);
        // "Depth" is not a key of this dialog, so the 1.0 is ignored and the 6.0 loaded before
        // remains.
        dialog.loadParameters({{"Depth", 1.0}});
        EXPECT_EQ(dialog.getEtchDepth(), 6.0);
    }
    {
        SCOPED_TRACE("vapour deposition");
        PVDOptionsDialog dialog(nullptr, 4);
        dialog.loadParameters({{"Thickness", 2.5},
                               {"Horizontal to Vertical Ratio", 3.0},
                               {"Deposit On", "Deposit on bottom"},
                               {"DepositOn", 2},
                               {"Material_Id", 7u}});
        EXPECT_EQ(dialog.getFilmThickness(), 2.5);
        EXPECT_EQ(dialog.getHorizontalRatio(), 3.0);
        // The number selects the mode, and it is taken here because "Deposit On" comes with it.
        EXPECT_EQ(dialog.getDepositOn(), 2);
        EXPECT_EQ(dialog.getMaterialId(), 7u);
        // The mode is read only with its shown text beside it, and only
        // 1 to 3 choose one.
        dialog.loadParameters({{"DepositOn", 3}});
        EXPECT_EQ(dialog.getDepositOn(), 2);
        dialog.loadParameters({{"Deposit On", "?"}, {"DepositOn", 9}});
        EXPECT_EQ(dialog.getDepositOn(), 2);
        dialog.loadParameters({{"Deposit On", "Deposit on both sides"}, {"DepositOn", 3}});
        EXPECT_EQ(dialog.getDepositOn(), 3);
    }
    {
        SCOPED_TRACE("ion implantation");
        IonImplantationOptionsDialog dialog(nullptr);
        // This map carries no id, so the dopant has to be found by its name.
        dialog.loadParameters({{"Annealing Distance", 3.0},
                               {"Implantation Depth", 40.0},
                               {"Vertical Spread", 5.0},
                               {"Doped Material", "P-doped Si (100)"}});
        EXPECT_EQ(dialog.getAnnealingDistance(), 3.0f);
        EXPECT_EQ(dialog.getImplantationDepth(), 40.0f);
        EXPECT_EQ(dialog.getVerticalSpread(), 5.0f);
        const QComboBox* list = dialog.findChild<QComboBox*>("cbxDopedMaterial");
        // The entry is known here only by its text, so the getter is checked against the data of
        // whichever entry is current; the next check makes sure that it is the right one.
        EXPECT_EQ(dialog.getDopedMaterialId(), list->itemData(list->currentIndex()).toUInt());
        EXPECT_EQ(list->currentText(), "P-doped Si (100)");
        // The key differs from the "Material_Id" of the other dialogs. The three distances are
        // absent from this map and keep their values.
        dialog.loadParameters({{"Doped Material_Id", 14u}});
        EXPECT_EQ(dialog.getDopedMaterialId(), 14u);
    }
    {
        SCOPED_TRACE("oxidation");
        SimpleOxidationOptionsDialog dialog(nullptr);
        // The time, temperature and pressure are set although their boxes start out disabled; the
        // flag at the end of the map is what switches to them.
        dialog.loadParameters({{"Micron Conversion", 35.0},
                               {"Oxidation Pressure", 0.5},
                               {"Oxidation Temperature", 1100.0},
                               {"Oxidation Time", 4.0},
                               {"Oxidation Thickness", 0.2},
                               {"OxidationTimeSet", true}});
        EXPECT_EQ(dialog.getMicronConversion(), 35.0);
        EXPECT_EQ(dialog.getOxidationPressure(), 0.5);
        EXPECT_EQ(dialog.getOxidationTemperature(), 1100.0);
        EXPECT_EQ(dialog.getOxidationTime(), 4.0);
        EXPECT_EQ(dialog.getOxidationThickness(), 0.2);
        EXPECT_TRUE(dialog.isOxidationTimeSet());
        // Loading the flag must have the same effect as a click: the boxes are enabled too, not
        // just the radio button selected.
        EXPECT_TRUE(dialog.findChild<QDoubleSpinBox*>("sbxOxidationTime")->isEnabled());
        // A false flag chooses nothing; with both set the thickness comes
        // last and wins.
        dialog.loadParameters({{"OxidationTimeSet", false}});
        EXPECT_TRUE(dialog.isOxidationTimeSet());
        dialog.loadParameters({{"OxidationTimeSet", true}, {"OxidationThicknessSet", true}});
        EXPECT_FALSE(dialog.isOxidationTimeSet());
        // An empty map is valid and changes nothing: the conversion stays at the loaded 35 and
        // does not fall back to the default of 100.
        dialog.loadParameters({});
        EXPECT_EQ(dialog.getMicronConversion(), 35.0);
    }
}

} // namespace
