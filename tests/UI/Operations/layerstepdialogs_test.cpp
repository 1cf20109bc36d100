// The options dialogs of the Moore-neighbourhood steps, planarization, spin
// coating and reactive-ion etching: their forms, limits and getters, and how
// they fill themselves from a stored list step.

#include "Model/Materials/materialfactory.h"
#include "UI/Operations/mooreoptionsdialog.h"
#include "UI/Operations/planarizationoptionsdialog.h"
#include "UI/Operations/simpleriedialog.h"
#include "UI/Operations/spincoatingoptionsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Parameters = std::map<QString, QVariant>;
using namespace Ui::Operations;
using Core::Operations::SimpleReactiveIonEtchingParameters;

// Returned by value, so a test holds its own copy of the singleton's list and can hand it to a
// dialog freely.
std::vector<Model::Materials::Material> catalogue()
{
    return Model::Materials::MaterialFactory::getInstance()->getMaterials();
}

// Reads the item data rather than the visible text, in display order. Data that does not convert
// to a number yields 0, so a faulty entry shows up as a mismatch instead of being dropped.
std::vector<unsigned> idsOf(const QComboBox* combo)
{
    std::vector<unsigned> ids;
    for (int i = 0; i < combo->count(); ++i)
        ids.push_back(combo->itemData(i).toUInt());
    return ids;
}

// Keeps the catalogue's order, so comparing the result with idsOf checks the order of a combo box
// as well as its contents. The cast gives both lists the same element type.
std::vector<unsigned> catalogueIds()
{
    std::vector<unsigned> ids;
    for (const auto& material : catalogue())
        ids.push_back(static_cast<unsigned>(material.getId()));
    return ids;
}

// Searches by widget type and object name, so a renamed widget in the form fails here with the
// name printed. ASSERT_NE cannot be used in a function that returns a value, so a missing widget
// is recorded as a failure and null is still returned.
template <typename Widget> Widget* child(QDialog& dialog, const char* name)
{
    Widget* found = dialog.findChild<Widget*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The null check ends this helper alone; the calling test carries on with its next line.
void expectSpinBox(QSpinBox* box, int minimum, int maximum, int value, const char* suffix)
{
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->minimum(), minimum);
    EXPECT_EQ(box->maximum(), maximum);
    EXPECT_EQ(box->value(), value);
    EXPECT_EQ(box->suffix(), QString(suffix));
}

TEST(MooreOptionsDialog, FormLabelAndMaterials)
{
    MooreOptionsDialog plain(nullptr);
    EXPECT_EQ(plain.windowTitle(), "Operation Options");
    EXPECT_EQ(plain.size(), QSize(369, 223));
    EXPECT_EQ(child<QLabel>(plain, "lblDimension")->text(), "Select Value");
    EXPECT_EQ(child<QLabel>(plain, "label")->text(), "Select Film");
    expectSpinBox(child<QSpinBox>(plain, "sbxDimension"), 1, 999999999, 1, " cells");
    EXPECT_EQ(child<QComboBox>(plain, "cbxFilm")->count(), 0);
    // With an empty combo box there is no selection, and the id reads as 0.
    EXPECT_EQ(plain.getMaterialId(), 0u);
    EXPECT_NE(child<QDialogButtonBox>(plain, "buttonBox"), nullptr);

    MooreOptionsDialog labelled(nullptr, "Etch Depth");
    EXPECT_EQ(child<QLabel>(labelled, "lblDimension")->text(), "Etch Depth");
    // The constructor that takes a label has already filled the film list, while the one without
    // it left the list empty and relies on fillFilmCombo.
    EXPECT_EQ(idsOf(child<QComboBox>(labelled, "cbxFilm")), catalogueIds());
    QComboBox* films = child<QComboBox>(labelled, "cbxFilm");
    // Selecting by stored id keeps the test independent of the row at which the material sits. If
    // id 11 were missing, findData would give -1, which clears the selection, and the id checks
    // below would fail.
    films->setCurrentIndex(films->findData(QVariant(11u)));
    child<QSpinBox>(labelled, "sbxDimension")->setValue(4);
    EXPECT_EQ(labelled.getMaterialId(), 11u);
    EXPECT_EQ(labelled.getDimension(), 4);
    EXPECT_EQ(labelled.getParameters().material, 11u);
    EXPECT_EQ(labelled.getParameters().layers, 4u);
}

TEST(MooreOptionsDialog, LoadParameters)
{
    struct Case
    {
        const char* name;
        Parameters stored;
        int dimension;
        unsigned material;
    };
    // A fresh dialog shows 1 layer and the catalogue's first material, 1.
    const Case cases[] = {
        {"nothing stored", {}, 1, 1},
        {"thickness wins over depth", {{"Depth", 3}, {"Thickness", 5}}, 5, 1},
        {"depth alone", {{"Depth", 3}}, 3, 1},
        {"the material by id", {{"Material_Id", 12u}, {"Material", "Si"}}, 1, 12},
        {"the material by name", {{"Material", "PDMS"}}, 1, 13},
        {"an unknown id leaves the material", {{"Material_Id", 999u}, {"Material", "PDMS"}}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog per row, because rows that store nothing for a field expect its opening
        // value and must not inherit one from the row before.
        MooreOptionsDialog dialog(nullptr);
        dialog.fillFilmCombo(catalogue());
        // A stored id takes precedence over a stored name, even when the id is unknown: with 999
        // and "PDMS" the selection stays at 1 and does not fall back to 13.
        dialog.loadParameters(c.stored);
        EXPECT_EQ(dialog.getDimension(), c.dimension);
        EXPECT_EQ(dialog.getMaterialId(), c.material);
    }
}

TEST(PlanarizationOptionsDialog, LimitsFollowTheVolumeAndTheMaximum)
{
    PlanarizationOptionsDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Planarization Options");
    EXPECT_EQ(dialog.size(), QSize(400, 190));
    QSpinBox* minimum = child<QSpinBox>(dialog, "sbxMinimumHeight");
    QSpinBox* maximum = child<QSpinBox>(dialog, "sbxMaximumHeight");
    // Until setHeightLimit is called the range is practically open and both heights stand at 0.
    expectSpinBox(minimum, 0, 999999999, 0, " cells");
    expectSpinBox(maximum, 0, 999999999, 0, " cells");
    EXPECT_EQ(child<QLabel>(dialog, "label")->whatsThis(),
              "All cells below this height will be removed.");
    EXPECT_EQ(maximum->whatsThis(), "All cells above this height will be removed.");

    // On a volume 10 cells high both allow at most 10 and the maximum
    // starts at 10.
    dialog.setHeightLimit(10);
    EXPECT_EQ(maximum->maximum(), 10);
    EXPECT_EQ(maximum->value(), 10);
    EXPECT_EQ(minimum->maximum(), 10);
    // The limit narrows the minimum's range but leaves its value alone; the maximum's value is the
    // one that moves, from 0 to 10.
    EXPECT_EQ(minimum->value(), 0);

    // Lowering the maximum to 4 lowers a minimum of 6 to 4.
    minimum->setValue(6);
    // The minimum has to be set first, while its range still reaches 10. Lowering the maximum
    // afterwards shrinks that range to 4, and the spin box pulls the 6 down with it.
    maximum->setValue(4);
    EXPECT_EQ(minimum->maximum(), 4);
    EXPECT_EQ(dialog.getMinimumHeight(), 4);
    EXPECT_EQ(dialog.getMaximumHeight(), 4);
    EXPECT_EQ(dialog.getParameters().maximumHeight, 4u);
    EXPECT_EQ(dialog.getParameters().minimumHeight, 4u);
}

TEST(PlanarizationOptionsDialog, LoadParametersKeepsTheMinimumAtMostTheMaximum)
{
    PlanarizationOptionsDialog dialog(nullptr);
    // The stored pair contradicts itself. The maximum of 5 is kept and caps the minimum, so 7
    // becomes 5. No volume limit is set here, so the cap comes from the stored maximum alone.
    dialog.loadParameters({{"Maximum Height", 5u}, {"Minimum Height", 7u}});
    EXPECT_EQ(dialog.getMaximumHeight(), 5);
    EXPECT_EQ(dialog.getMinimumHeight(), 5);

    // Needs its own dialog, since the first one already holds loaded heights. An empty map leaves
    // the opening values in place.
    PlanarizationOptionsDialog untouched(nullptr);
    untouched.loadParameters({});
    EXPECT_EQ(untouched.getMaximumHeight(), 0);
    EXPECT_EQ(untouched.getMinimumHeight(), 0);
}

TEST(SpinCoatingOptionsDialog, FormLimitAndLoadParameters)
{
    SpinCoatingOptionsDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Pour Material Options");
    EXPECT_EQ(dialog.size(), QSize(207, 190));
    QSpinBox* height = child<QSpinBox>(dialog, "sbxDepositionHeight");
    expectSpinBox(height, 0, 999999999, 0, " cells");
    EXPECT_EQ(height->prefix(), QString());
    EXPECT_EQ(child<QLabel>(dialog, "label_2")->text(), "Deposition Height");

    dialog.fillFilmCombo(catalogue());
    EXPECT_EQ(idsOf(child<QComboBox>(dialog, "cbxMaterial")), catalogueIds());
    // Set before loading, so that the stored heights below meet a range ending at 8: 6 fits, 60
    // does not.
    dialog.setMaximumHeight(8);
    EXPECT_EQ(height->maximum(), 8);

    // The deposition height is stored under the key "Maximum Height", the same key that
    // planarization uses for its upper bound.
    dialog.loadParameters({{"Maximum Height", 6u}, {"Material_Id", 13u}});
    EXPECT_EQ(dialog.getDepositionHeight(), 6);
    EXPECT_EQ(dialog.getMaterialId(), 13u);
    EXPECT_EQ(dialog.getParameters().height, 6u);
    EXPECT_EQ(dialog.getParameters().material, 13u);
    // Above the volume's height the spin box stops at it.
    dialog.loadParameters({{"Maximum Height", 60u}});
    // The excess height is clamped, not ignored: a rejected 60 would have left the 6 from the
    // previous load.
    EXPECT_EQ(dialog.getDepositionHeight(), 8);
}

TEST(SimpleRIEDialog, FormAndDirections)
{
    SimpleRIEDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Simple RIE Options");
    EXPECT_EQ(dialog.size(), QSize(400, 280));
    // Equal minimum and maximum sizes keep the user from resizing the dialog.
    EXPECT_EQ(dialog.minimumSize(), QSize(400, 280));
    EXPECT_EQ(dialog.maximumSize(), QSize(400, 280));
    expectSpinBox(child<QSpinBox>(dialog, "sbxEtchDepth"), 1, 999999999, 1, " units");
    QCheckBox* top = child<QCheckBox>(dialog, "chkEtchFromTop");
    QCheckBox* bottom = child<QCheckBox>(dialog, "chkEtchFromBottom");
    EXPECT_EQ(top->text(), "Etch from top");
    EXPECT_EQ(bottom->text(), "Etch from below");
    EXPECT_TRUE(dialog.isEtchFromTop());
    EXPECT_FALSE(dialog.isEtchFromBottom());
    EXPECT_EQ(dialog.getParameters().directions, SimpleReactiveIonEtchingParameters::etchFromTop);

    // Only "Etch from below" checked gives direction value 2.
    top->setChecked(false);
    bottom->setChecked(true);
    EXPECT_EQ(dialog.getParameters().directions, 2);
    top->setChecked(true);
    // The directions add up as flags, 1 for the top and 2 for below, so both boxes checked give 1
    // + 2 = 3.
    EXPECT_EQ(dialog.getParameters().directions, 3);
    child<QSpinBox>(dialog, "sbxEtchDepth")->setValue(20);
    EXPECT_EQ(dialog.getParameters().depth, 20);
}

TEST(SimpleRIEDialog, LoadParametersSetsBothBoxesForEveryDirectionValue)
{
    struct Case
    {
        const char* name;
        // A variant, because the direction is accepted as a character code, a number or text. The
        // text "1" counts as the number 1, not as the character's code 49.
        QVariant stored;
        bool top, bottom;
    };
    // Each dialog starts with "Etch from top" unchecked and "Etch from
    // below" checked, so every value must set both boxes to show.
    const Case cases[] = {
        {"0 etches from nowhere", QVariant(QChar(0)), false, false},
        {"1 from the top", QVariant(QChar(1)), true, false},
        {"2 from below", QVariant(QChar(2)), false, true},
        {"3 from both sides", QVariant(QChar(3)), true, true},
        {"3 stored as a number", QVariant(3), true, true},
        {"1 read back as text", QVariant(QString("1")), true, false},
        {"an unknown value leaves the boxes", QVariant(QChar(7)), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleRIEDialog dialog(nullptr);
        child<QCheckBox>(dialog, "chkEtchFromTop")->setChecked(false);
        child<QCheckBox>(dialog, "chkEtchFromBottom")->setChecked(true);
        dialog.loadParameters({{"EtchDirectionValue", c.stored}});
        // The value is matched as a whole, not bit by bit: 7 contains both flags 1 and 2, yet it
        // leaves the boxes as they were instead of checking both.
        EXPECT_EQ(dialog.isEtchFromTop(), c.top);
        EXPECT_EQ(dialog.isEtchFromBottom(), c.bottom);
    }

    SimpleRIEDialog fresh(nullptr);
    // The list must be filled before loading, so that the stored name has an entry to select; it
    // resolves to id 3.
    fresh.fillFilmCombo(catalogue());
    fresh.loadParameters({{"Etch Depth", 7u}, {"Material", "Thermal Si02"}});
    EXPECT_EQ(fresh.getEtchDepth(), 7);
    EXPECT_EQ(fresh.getMaterialId(), 3u);
    // No direction was stored, so the opening choice of etching from the top alone remains.
    EXPECT_TRUE(fresh.isEtchFromTop());
    EXPECT_FALSE(fresh.isEtchFromBottom());
}

} // namespace
