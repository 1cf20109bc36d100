// The dialogs of the View menu on their own: the view-and-lamps dialog, the
// visualization options, the cut planes and the masked cut; their forms'
// starting values and limits, how they load and return their values, and
// the rules between their widgets.

#include "Core/Operations/Visualization/visualizationoptions.h"
#include "Model/Materials/material.h"
#include "UI/Operations/changevolumevisualizationdialog.h"
#include "UI/Operations/cutcellvolumedialog.h"
#include "UI/Operations/maskedcutoptionsdialog.h"
#include "UI/modalhelper.h"
#include "UI/viewproperties.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Core::Operations::CutPlaneLimits;
using Core::Operations::VisualizationOptions;
using TestSupport::ModalAnswer;

// Drives each dialog directly, without a main window: a test builds the dialog with a null parent,
// finds its widgets by object name, sets values or clicks buttons, and reads the outcome back
// through the dialog's getters and the widgets' state. Expected values therefore pin both the form
// (titles, ranges, list texts) and the rules that tie widgets together. Where a click opens a
// further modal dialog, a ModalAnswer is set up before the click and asked afterwards whether it
// was used. Several tests also save pictures, and the mask tests write small image files into the
// working directory.
const double pi = std::acos(-1.0);

// Searches the whole widget tree below the dialog, so a widget on a hidden tab page is found too.
// A wrong name or type records a non-fatal failure and still returns null, because gtest's ASSERT
// macros cannot be used in a function that returns a value; tests that keep working with a pointer
// can stop with their own ASSERT_NE.
template <class W> W* child(QWidget* dialog, const char* name)
{
    W* widget = dialog->findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Shows the dialog and keeps a picture of it in the build's screenshot
// folder, to be looked at.
void keepPicture(QWidget* dialog, const QString& name)
{
    // Showing the dialog and handling the pending events lets layout and styling settle before the
    // grab. The dialog stays visible afterwards, so a test can switch tabs and take another
    // picture.
    dialog->show();
    QApplication::processEvents();
    const QString folder = QStringLiteral(FABRISCA_SCREENSHOT_DIR);
    // mkpath also creates missing parent folders and succeeds when the folder is already there, so
    // the order in which tests run does not matter.
    QDir().mkpath(folder);
    // A picture of the same name is overwritten, so each call needs a name of its own. Only the
    // saving is checked, not what the picture shows.
    EXPECT_TRUE(dialog->grab().save(folder + "/dialog-" + name + ".png"));
}

// Returns the texts in list order, so one comparison with an expected list checks the number of
// entries, their wording and their order. The order matters because options are stored as list
// indexes.
QStringList comboItems(QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// --- view and lamps -------------------------------------------------------

TEST(ViewPropertiesTest, FormStartsWithItsTitleRangesAndPage)
{
    // The numbers are the lamp count, the current lamp counted from 1, and the tab page counted
    // from 0: two lamps, lamp 1, lighting page.
    Ui::ViewProperties dialog(nullptr, 2, 1, 1);
    EXPECT_EQ(dialog.windowTitle(), "Set vew and lighting");
    QTabWidget* tabs = child<QTabWidget>(&dialog, "tabWidget");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->tabText(0), "Vew");
    EXPECT_EQ(tabs->tabText(1), "Lighting");

    struct Range
    {
        const char* name;
        double minimum, maximum, step, value;
    };
    // Each row is a box name, its minimum, maximum, step and starting value. The rows start at 0
    // except the zoom, which starts at 100 %.
    const Range ranges[] = {
        {"distanceXDoubleSpinBox", -1e9, 1e9, 10, 0},
        {"distanceZDoubleSpinBox", -1e9, 1e9, 10, 0},
        {"xAxisDoubleSpinBox", -180, 180, 5, 0},
        {"zAxisDoubleSpinBox", -180, 180, 5, 0},
        {"positionXDoubleSpinBox", -1e9, 1e9, 10, 0},
        {"positionYDoubleSpinBox", -1e9, 1e9, 10, 0},
        // Never 0 %, which would make the view's scale infinite.
        {"zoomDoubleSpinBox", 0.01, 10000, 1, 100},
        {"radiusDoubleSpinBox_lamp", 0, 1000, 50, 0},
        {"angletetaDoubleSpinBox_lamp", -180, 180, 5, 0},
        {"angleFiDoubleSpinBox_lamp", -180, 180, 5, 0},
    };
    for (const Range& r : ranges) {
        // Adds the box name to failure messages, since the checks in the loop look the same for
        // each row.
        SCOPED_TRACE(r.name);
        QDoubleSpinBox* box = child<QDoubleSpinBox>(&dialog, r.name);
        ASSERT_NE(box, nullptr);
        EXPECT_DOUBLE_EQ(box->minimum(), r.minimum);
        EXPECT_DOUBLE_EQ(box->maximum(), r.maximum);
        EXPECT_DOUBLE_EQ(box->singleStep(), r.step);
        EXPECT_DOUBLE_EQ(box->value(), r.value);
        // Two decimals make 0.01 the smallest positive value a box can hold, which is why the
        // zoom's minimum is exactly that. They also round whatever is loaded into a box.
        EXPECT_EQ(box->decimals(), 2);
        EXPECT_EQ(box->width(), 80);
    }
    EXPECT_EQ(child<QDoubleSpinBox>(&dialog, "zoomDoubleSpinBox")->suffix(), "%");
    EXPECT_EQ(comboItems(child<QComboBox>(&dialog, "lamp_comboBox")),
              (QStringList{"Lamp1", "Lamp2"}));
    keepPicture(&dialog, "lighting");
    // A grab shows the current page only, so the other page is brought to the front for a second
    // picture.
    tabs->setCurrentIndex(0);
    keepPicture(&dialog, "view");
}

TEST(ViewPropertiesTest, ValuesGoInAndComeBackAsTheBoxesHoldThem)
{
    Ui::ViewProperties dialog(nullptr, 2, 5, 0);
    // A current lamp beyond the count starts at lamp 1.
    EXPECT_EQ(dialog.getCurrentLamp(), 1u);

    // The numbers here fit both a float and two decimals exactly, so the vectors read back can be
    // compared for equality. A value such as 0.123 would come back rounded.
    dialog.setViewPosition({12.5f, -3});
    dialog.setAxisPosition({1, 2, 3});
    dialog.setRotation({-60, 0, 30});
    // A view zoom factor of 2 is the scale 0.5 and shows as 200 %.
    dialog.setZoom(0.5f);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&dialog, "zoomDoubleSpinBox")->value(), 200);
    EXPECT_EQ(dialog.getViewPosition(), (std::vector<float>{12.5f, -3}));
    EXPECT_EQ(dialog.getAxisPosition(), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(dialog.getRotation(), (std::vector<float>{-60, 0, 30}));
    // 50 % is the scale 2.
    child<QDoubleSpinBox>(&dialog, "zoomDoubleSpinBox")->setValue(50);
    EXPECT_DOUBLE_EQ(dialog.getZoom(), 2.0);

    // Radius 1500 is shown as 1000 and returned so; theta pi/3 as 60.
    dialog.setLamp(1, 1500, float(pi / 3), float(pi / 4), true);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&dialog, "radiusDoubleSpinBox_lamp")->value(), 1000);
    // The angle goes in as radians in a float and turns into degrees with a tiny error; rounding
    // to the box's two decimals removes it, so an exact 60 can be expected.
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&dialog, "angletetaDoubleSpinBox_lamp")->value(), 60);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&dialog, "angleFiDoubleSpinBox_lamp")->value(), 45);
    EXPECT_TRUE(child<QCheckBox>(&dialog, "visible_checkBox")->isChecked());
    EXPECT_FLOAT_EQ(dialog.getLampRadius(1), 1000);
    // The angle returned is computed from the degrees in the box, 60 * pi / 180, so it may differ
    // from the float passed in by a rounding step. EXPECT_FLOAT_EQ allows for that.
    EXPECT_FLOAT_EQ(dialog.getLampTheta(1), float(pi * 60 / 180));
    EXPECT_TRUE(dialog.isLampEnabled(1));
    // Lamps outside the set are ignored and read as nothing.
    dialog.setLamp(3, 10, 1, 1, true);
    EXPECT_FLOAT_EQ(dialog.getLampRadius(3), 0);
    EXPECT_FALSE(dialog.isLampEnabled(3));
    // Writing to lamp 3 of a set of two does not enlarge the set.
    EXPECT_EQ(dialog.getLampCount(), 2u);
}

// Delete removes the current lamp, and the lamps behind it take over the freed numbers. Radius and
// enabled state must travel together, which is why the three lamps have different radii and one of
// them is disabled.
TEST(ViewPropertiesTest, DeleteMovesTheLaterLampsDown)
{
    struct Case
    {
        unsigned current;
        unsigned shownAfter;
        float radiusShown;
        bool enabledShown;
    };
    // Lamps 1, 2, 3 with radius 100, 200, 300; lamp 3 is disabled.
    const Case cases[] = {
        // Lamp 2 goes: Lamp2 is now the former lamp 3.
        {2, 2, 300, false},
        // Lamp 3 goes: lamp 2 shows.
        {3, 2, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        Ui::ViewProperties dialog(nullptr, 3, c.current, 1);
        // The lamps are filled after construction, so setLamp must also refresh the boxes when it
        // writes the lamp being shown.
        dialog.setLamp(1, 100, 0, 0, true);
        dialog.setLamp(2, 200, 0, 0, true);
        dialog.setLamp(3, 300, 0, 0, false);
        child<QPushButton>(&dialog, "delete_button")->click();
        EXPECT_EQ(dialog.getLampCount(), 2u);
        // Entries are numbered by position, so the list has no gap after a delete: removing lamp 2
        // of three leaves Lamp1 and Lamp2, not Lamp1 and Lamp3.
        EXPECT_EQ(comboItems(child<QComboBox>(&dialog, "lamp_comboBox")),
                  (QStringList{"Lamp1", "Lamp2"}));
        // The current number stays if it still exists, otherwise it falls to the new last lamp.
        // Deleting 2 of 3 stays at 2; deleting 3 of 3 leaves two lamps, so 3 becomes 2.
        EXPECT_EQ(dialog.getCurrentLamp(), c.shownAfter);
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&dialog, "radiusDoubleSpinBox_lamp")->value(),
                         c.radiusShown);
        EXPECT_EQ(child<QCheckBox>(&dialog, "visible_checkBox")->isChecked(), c.enabledShown);
    }

    // The last lamp is never deleted.
    Ui::ViewProperties single(nullptr, 1, 1, 1);
    child<QPushButton>(&single, "delete_button")->click();
    EXPECT_EQ(single.getLampCount(), 1u);
}

TEST(ViewPropertiesTest, AddLampStopsAtEight)
{
    Ui::ViewProperties dialog(nullptr, 2, 1, 1);
    QPushButton* add = child<QPushButton>(&dialog, "addLampButton");
    add->click();
    EXPECT_EQ(dialog.getLampCount(), 3u);
    // A new lamp is appended at the end and becomes the current one, with radius 0 and switched
    // on, so the boxes must change to its values.
    EXPECT_EQ(dialog.getCurrentLamp(), 3u);
    EXPECT_EQ(child<QComboBox>(&dialog, "lamp_comboBox")->currentText(), "Lamp3");
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&dialog, "radiusDoubleSpinBox_lamp")->value(), 0);
    EXPECT_TRUE(child<QCheckBox>(&dialog, "visible_checkBox")->isChecked());
    EXPECT_TRUE(dialog.isLampEnabled(3));

    // Calls the method rather than the button, because a disabled button ignores clicks and would
    // hide whether addLamp itself keeps the limit. From 3 lamps, ten calls would give 13; the
    // count stops at 8.
    for (int i = 0; i < 10; ++i)
        dialog.addLamp();
    // The view has room for eight lamps.
    EXPECT_EQ(dialog.getLampCount(), 8u);
    EXPECT_EQ(child<QComboBox>(&dialog, "lamp_comboBox")->count(), 8);
    EXPECT_FALSE(add->isEnabled());
    // Going from eight lamps to seven makes room again, so the delete has to re-enable the add
    // button.
    child<QPushButton>(&dialog, "delete_button")->click();
    EXPECT_TRUE(add->isEnabled());
}

// --- visualization options ----------------------------------------------

std::vector<Model::Materials::Material> twoMaterials()
{
    // The ids 1 and 7 differ from the list positions 0 and 1 on purpose of the checks below: film
    // colours are looked up by material id, so mixing up id and index would be noticed.
    const float grey[4] = {0.5f, 0.25f, 1.0f, 1.0f};
    const float glass[4] = {0.0f, 0.0f, 1.0f, 0.5f};
    return {Model::Materials::Material(1, "Silicon", 1, 1, 1, grey),
            Model::Materials::Material(7, "Glass", 1, 1, 1, glass)};
}

TEST(VisualizationDialogTest, FormStartsOnTheLatticeTabWithTheGivenOptions)
{
    Ui::Operations::ChangeVolumeVisualizationDialog dialog(nullptr, VisualizationOptions(),
                                                           twoMaterials());
    EXPECT_EQ(dialog.windowTitle(), "Change Volume Visualization Options");
    QTabWidget* tabs = child<QTabWidget>(&dialog, "tabWidget");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Si Visualization");
    EXPECT_EQ(tabs->tabText(1), "Film Visualization");
    EXPECT_EQ(tabs->tabText(2), "Surface Generation");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->widget(0), child<QWidget>(&dialog, "scrollArea"));
    EXPECT_EQ(comboItems(child<QComboBox>(&dialog, "cbxSurfaceAlgorithm")),
              (QStringList{"Direct Cubic Surface Generation", "Marching Cubes",
                           "Octree Surface Generation", "Particle Count Field View"}));
    EXPECT_EQ(comboItems(child<QComboBox>(&dialog, "cbxDistributionToRender")),
              (QStringList{"Particle Distribution for N-Type Dopants",
                           "Particle Distribution for P-Type Dopants",
                           "Particle Distribution Signed Sum of Dopants"}));
    EXPECT_EQ(comboItems(child<QComboBox>(&dialog, "cbxColorScale")),
              (QStringList{"Gray Scale", "Red to Blue", "Yellow to Blue"}));

    // A new painter's options: the field view with its lists enabled, the
    // surface-atoms box checked but disabled while atoms are not drawn.
    const VisualizationOptions shown = dialog.getParameters();
    // The mode is the index in the surface algorithm list: 3 is the particle count field view.
    // Likewise field mode 2 is the signed sum and colour scale 0 the gray scale. Reordering a list
    // would change what a stored number means.
    EXPECT_EQ(shown.renderMode, 3);
    EXPECT_EQ(shown.fieldMode, 2);
    EXPECT_EQ(shown.colorScaleMode, 0);
    EXPECT_TRUE(shown.renderSurfaceAtomsOnly);
    EXPECT_FALSE(child<QCheckBox>(&dialog, "cbxRenderSurfaceAtoms")->isEnabled());
    EXPECT_TRUE(child<QComboBox>(&dialog, "cbxDistributionToRender")->isEnabled());
    EXPECT_TRUE(child<QLabel>(&dialog, "lblColorScale")->isEnabled());

    // Film colours: both materials, the first one's swatch shown.
    EXPECT_EQ(comboItems(child<QComboBox>(&dialog, "cbxFilm")), (QStringList{"Silicon", "Glass"}));
    // Components are cut off, not rounded, when scaled to 255: 0.5 gives 127.5 and so 7f, 0.25
    // gives 63.75 and so 3f (rounding would give 40), and 1.0 gives ff.
    EXPECT_EQ(child<QGraphicsView>(&dialog, "graphicsView")->styleSheet(),
              "background-color : #7f3fff");
    child<QComboBox>(&dialog, "cbxFilm")->setCurrentIndex(1);
    // Glass has alpha 0.5, but the swatch shows red, green and blue alone; the alpha is kept in
    // the film colours, as checked below.
    EXPECT_EQ(child<QGraphicsView>(&dialog, "graphicsView")->styleSheet(),
              "background-color : #0000ff");
    ASSERT_EQ(shown.filmColors.size(), 2u);
    EXPECT_FLOAT_EQ(shown.filmColors.at(7)[3], 0.5f);
    keepPicture(&dialog, "options-lattice");
    tabs->setCurrentIndex(1);
    keepPicture(&dialog, "options-film");
    tabs->setCurrentIndex(2);
    keepPicture(&dialog, "options-surface");
}

TEST(VisualizationDialogTest, LoadsAndReturnsEveryOption)
{
    struct Case
    {
        VisualizationOptions options;
        bool fieldListsEnabled;
    };
    // The two option sets switch on different boxes, so a value loaded into the wrong widget shows
    // up in at least one case. Their render, field and colour scale modes all differ from the
    // starting 3, 2 and 0, so a value left over from the constructor fails as well.
    VisualizationOptions direct;
    direct.renderSiAtoms = true;
    direct.renderSurfaceAtomsOnly = false;
    direct.renderSiUnitCellOutlines = true;
    direct.renderEmptyVoxels = true;
    direct.renderMode = 0;
    direct.fieldMode = 1;
    direct.colorScaleMode = 2;
    VisualizationOptions octree;
    octree.renderSiLinks = true;
    octree.renderSiUnitCells = true;
    octree.renderMode = 2;
    octree.fieldMode = 0;
    octree.colorScaleMode = 1;
    const Case cases[] = {{direct, false}, {octree, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.renderMode);
        // The dialog starts with default options, so what comes back must have been put there by
        // loadParameters.
        Ui::Operations::ChangeVolumeVisualizationDialog dialog(nullptr, VisualizationOptions(),
                                                               twoMaterials());
        dialog.loadParameters(c.options);
        const VisualizationOptions back = dialog.getParameters();
        EXPECT_EQ(back.renderSiAtoms, c.options.renderSiAtoms);
        EXPECT_EQ(back.renderSurfaceAtomsOnly, c.options.renderSurfaceAtomsOnly);
        EXPECT_EQ(back.renderSiLinks, c.options.renderSiLinks);
        EXPECT_EQ(back.renderSiUnitCells, c.options.renderSiUnitCells);
        EXPECT_EQ(back.renderSiUnitCellOutlines, c.options.renderSiUnitCellOutlines);
        EXPECT_EQ(back.renderEmptyVoxels, c.options.renderEmptyVoxels);
        EXPECT_EQ(back.renderMode, c.options.renderMode);
        // Disabled lists still give their indexes.
        EXPECT_EQ(back.fieldMode, c.options.fieldMode);
        EXPECT_EQ(back.colorScaleMode, c.options.colorScaleMode);
        // The distribution and colour scale lists belong to the field view, mode 3. Modes 0 and 2
        // are loaded here, so both cases expect them disabled.
        EXPECT_EQ(child<QComboBox>(&dialog, "cbxColorScale")->isEnabled(), c.fieldListsEnabled);
        EXPECT_EQ(child<QLabel>(&dialog, "lblDistribution")->isEnabled(), c.fieldListsEnabled);
        // The surface-atoms box is usable only while atoms are drawn: enabled for the first set,
        // disabled for the second, which still returns its checked state.
        EXPECT_EQ(child<QCheckBox>(&dialog, "cbxRenderSurfaceAtoms")->isEnabled(),
                  c.options.renderSiAtoms);
    }
}

TEST(VisualizationDialogTest, ChangeColorStoresTheChosenColourWithItsAlpha)
{
    Ui::Operations::ChangeVolumeVisualizationDialog dialog(nullptr, VisualizationOptions(),
                                                           twoMaterials());
    QString title;
    // Has to exist before the click, because the click does not return until the chooser is
    // closed. An ASSERT inside the lambda leaves only the lambda, so the test checks handled() and
    // the title again afterwards.
    ModalAnswer answer([&title](QWidget* widget) {
        QColorDialog* chooser = qobject_cast<QColorDialog*>(widget);
        ASSERT_NE(chooser, nullptr);
        title = chooser->windowTitle();
        EXPECT_TRUE(chooser->testOption(QColorDialog::ShowAlphaChannel));
        // The chooser opens at the stored colour, with the same cut-off components as the swatch
        // and alpha 1.0 as 255.
        EXPECT_EQ(chooser->currentColor(), QColor(127, 63, 255, 255));
        chooser->setCurrentColor(QColor(255, 0, 0, 51));
        chooser->accept();
    });
    child<QPushButton>(&dialog, "btnChangeColor")->click();
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(title, "Select new film color");
    // Key 1 is the id of Silicon, the entry selected at the start, not its position in the list.
    // The copy also serves as the reference for the cancelled chooser below.
    const std::vector<float> red = dialog.getFilmColors().at(1);
    // Components return to the range 0 to 1 by dividing by 255, so the alpha 51 becomes 0.2.
    EXPECT_EQ(red, (std::vector<float>{1.0f, 0.0f, 0.0f, 0.2f}));
    EXPECT_EQ(child<QGraphicsView>(&dialog, "graphicsView")->styleSheet(),
              "background-color : #ff0000");

    // A cancelled chooser changes nothing.
    ModalAnswer cancel([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    child<QPushButton>(&dialog, "btnChangeColor")->click();
    ASSERT_TRUE(cancel.handled());
    EXPECT_EQ(dialog.getFilmColors().at(1), red);
}

TEST(VisualizationDialogTest, EmptyCatalogueLeavesNothingToRecolour)
{
    Ui::Operations::ChangeVolumeVisualizationDialog dialog(nullptr, VisualizationOptions(), {});
    EXPECT_EQ(child<QComboBox>(&dialog, "cbxFilm")->count(), 0);
    EXPECT_FALSE(child<QPushButton>(&dialog, "btnChangeColor")->isEnabled());
    // With no material to show, the swatch falls back to black.
    EXPECT_EQ(child<QGraphicsView>(&dialog, "graphicsView")->styleSheet(),
              "background-color : #000000");
    // Even called directly, nothing is read or stored for a missing entry.
    dialog.changeColor();
    dialog.materialChanged(0);
    EXPECT_TRUE(dialog.getFilmColors().empty());
    EXPECT_TRUE(dialog.getParameters().filmColors.empty());
}

// --- cut planes ---------------------------------------------------------

struct CutDialogFixture : public ::testing::Test
{
    // gtest builds a new fixture for each test, so limits set in one test do not reach the next.
    // With both arguments null, the dialog works from what setLimits hands it.
    CutDialogFixture() : dialog(nullptr, nullptr) {}
    QSpinBox* box(const char* name) { return child<QSpinBox>(&dialog, name); }
    Ui::Operations::CutCellVolumeDialog dialog;
};

// Both arrays are in x, y, z order. An upper limit is one past the last cell it keeps, so the
// whole of an axis with 10 cells is lower 0 and upper 10.
CutPlaneLimits limitsOf(std::array<unsigned, 3> lower, std::array<unsigned, 3> upper)
{
    CutPlaneLimits limits;
    limits.lower = lower;
    limits.upper = upper;
    return limits;
}

TEST_F(CutDialogFixture, FormAndRangesFollowTheVolume)
{
    EXPECT_EQ(dialog.windowTitle(), "Cut Cell Volume");
    // Before setLimits the form's own ranges.
    EXPECT_EQ(box("sbxXUpperLimit")->maximum(), 999999999);
    EXPECT_EQ(box("sbxXUpperLimit")->value(), 999999999);
    // The sliders have a range of their own, 0 to 99 at the top, until setLimits matches them to
    // the volume.
    EXPECT_EQ(child<QSlider>(&dialog, "sldXLowerLimit")->maximum(), 99);
    EXPECT_FALSE(child<QCheckBox>(&dialog, "chkPreview")->isChecked());

    dialog.setLimits(limitsOf({1, 0, 2}, {5, 3, 4}), {{6, 3, 1}});
    // On an axis of size n the lower limit runs to n - 1 and the upper from 1 to n, so at least
    // one cell can remain between them. With 6 cells on x that gives at most 5 for the lower and 1
    // to 6 for the upper.
    EXPECT_EQ(box("sbxXLowerLimit")->maximum(), 5);
    EXPECT_EQ(box("sbxXUpperLimit")->maximum(), 6);
    EXPECT_EQ(box("sbxXUpperLimit")->minimum(), 1);
    EXPECT_EQ(child<QSlider>(&dialog, "sldYUpperLimit")->maximum(), 3);
    // An axis of size 1 offers only lower 0, upper 1 (the stored upper 4 is
    // clamped to it).
    EXPECT_EQ(box("sbxZLowerLimit")->maximum(), 0);
    EXPECT_EQ(box("sbxZUpperLimit")->maximum(), 1);
    // The getter returns what the widgets hold after clamping: z went in as 2 to 4 and comes back
    // as 0 to 1, while x and y fit their sizes and are unchanged.
    const CutPlaneLimits shown = dialog.getLimits();
    EXPECT_EQ(shown.lower, (std::array<unsigned, 3>{{1, 0, 0}}));
    EXPECT_EQ(shown.upper, (std::array<unsigned, 3>{{5, 3, 1}}));
    // Slider and spin box follow each other.
    EXPECT_EQ(child<QSlider>(&dialog, "sldXLowerLimit")->value(), 1);
    // Moves the slider to check the way from slider to spin box; the line above checked that the
    // slider had received the loaded lower limit.
    child<QSlider>(&dialog, "sldXUpperLimit")->setValue(4);
    EXPECT_EQ(box("sbxXUpperLimit")->value(), 4);
    keepPicture(&dialog, "cutplanes");
}

TEST_F(CutDialogFixture, LowerNeverReachesUpperAndResetGivesTheWholeVolume)
{
    dialog.setLimits(limitsOf({0, 0, 0}, {10, 10, 10}), {{10, 10, 10}});
    struct Step
    {
        const char* box;
        int value;
        int lowerAfter, upperAfter;
    };
    // On the x axis: raising the lower to the upper or above pushes the
    // upper to lower + 1 (at most the size); lowering the upper to the lower
    // or below pushes the lower to upper - 1 (at least 0).
    const Step steps[] = {
        {"sbxXUpperLimit", 4, 0, 4}, {"sbxXLowerLimit", 4, 4, 5}, {"sbxXLowerLimit", 9, 9, 10},
        {"sbxXUpperLimit", 3, 2, 3}, {"sbxXUpperLimit", 1, 0, 1},
    };
    // The steps share one dialog, each starting from the limits the previous one left: 0-10, then
    // 0-4, 4-5, 9-10, 2-3 and 0-1. Reordering or removing a step changes the expected values of
    // those after it.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.box << " = " << s.value);
        box(s.box)->setValue(s.value);
        EXPECT_EQ(box("sbxXLowerLimit")->value(), s.lowerAfter);
        EXPECT_EQ(box("sbxXUpperLimit")->value(), s.upperAfter);
    }
    // Changes a second axis, so that the reset has to restore more than x, which the steps left at
    // 0-1.
    box("sbxZLowerLimit")->setValue(7);
    child<QPushButton>(&dialog, "btnReset")->click();
    const CutPlaneLimits reset = dialog.getLimits();
    EXPECT_EQ(reset.lower, (std::array<unsigned, 3>{{0, 0, 0}}));
    EXPECT_EQ(reset.upper, (std::array<unsigned, 3>{{10, 10, 10}}));
}

// --- masked cut -------------------------------------------------------

TEST(MaskedCutDialogTest, FormIsAFixedBox)
{
    Ui::Operations::MaskedCutOptionsDialog dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Masked Cell Cut Options");
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(dialog.minimumSize(), QSize(370, 180));
    EXPECT_EQ(dialog.maximumSize(), QSize(370, 180));
    EXPECT_EQ(child<QPushButton>(&dialog, "btnApplyMask")->text(), "Apply");
    EXPECT_EQ(child<QPushButton>(&dialog, "btnRemoveMask")->text(), "Remove");
    // An empty mask with width 0 means that no mask has been applied.
    EXPECT_TRUE(dialog.getMask().empty());
    EXPECT_EQ(dialog.getMaskWidth(), 0);
    keepPicture(&dialog, "maskedcut");
}

TEST(MaskedCutDialogTest, OnlyExactRedAndBlackPixelsSpareTheirColumn)
{
    // A 3 x 2 image, row 0 on top. Its bottom row is y = 0 of the mask.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.setPixel(0, 1, qRgba(255, 0, 0, 255)); // red: spared, (0, 0)
    image.setPixel(1, 1, qRgba(0, 0, 0, 10));    // black, alpha ignored: spared, (1, 0)
    // One step off pure red is enough to lose the column, so the comparison has no tolerance. This
    // also needs a lossless format such as PNG; a lossy one could shift the values.
    image.setPixel(2, 1, qRgba(254, 0, 0, 255)); // dark red: cut
    image.setPixel(0, 0, qRgba(1, 1, 1, 255));   // near-black: cut
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    image.setPixel(2, 0, qRgba(0, 0, 0, 255)); // black: spared, (2, 1)
    const QString file = "mask.png";
    // Saved relative to the working directory, where the dialog then finds it under the same bare
    // name. Without the file the checks below would mean nothing, hence the ASSERT.
    ASSERT_TRUE(image.save(file));

    Ui::Operations::MaskedCutOptionsDialog dialog(nullptr, nullptr);
    child<QLineEdit>(&dialog, "lieMask")->setText(file);
    child<QPushButton>(&dialog, "btnApplyMask")->click();
    EXPECT_EQ(dialog.getMaskWidth(), 3);
    EXPECT_EQ(dialog.getMaskHeight(), 2);
    // Bit x * height + y.
    EXPECT_EQ(dialog.getMask(), (std::vector<bool>{true, false, true, false, false, true}));

    child<QPushButton>(&dialog, "btnRemoveMask")->click();
    EXPECT_TRUE(dialog.getMask().empty());
    // Removing the mask resets its size along with the bits, so the dialog is back in its starting
    // state.
    EXPECT_EQ(dialog.getMaskHeight(), 0);
}

TEST(MaskedCutDialogTest, UnreadableFileWarnsAndKeepsTheMask)
{
    // A valid one-pixel black mask is applied first, so that there is something to lose when the
    // second file cannot be read.
    QImage image(1, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    ASSERT_TRUE(image.save("one.png"));
    Ui::Operations::MaskedCutOptionsDialog dialog(nullptr, nullptr);
    child<QLineEdit>(&dialog, "lieMask")->setText("one.png");
    child<QPushButton>(&dialog, "btnApplyMask")->click();

    QString text;
    // Set up before the failing click, which returns only after the warning is closed. The text is
    // copied out so that it can be compared once the box is gone.
    ModalAnswer answer([&text](QWidget* widget) {
        QMessageBox* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        text = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->accept();
    });
    child<QLineEdit>(&dialog, "lieMask")->setText("missing.png");
    child<QPushButton>(&dialog, "btnApplyMask")->click();
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(text, "Top Mask file not found!<br/>Please verify the filename is correct and you "
                    "have the correct permissions.");
    // The single true bit and the width 1 still come from the first image, so a failed load leaves
    // mask and size untouched.
    EXPECT_EQ(dialog.getMask(), std::vector<bool>{true});
    EXPECT_EQ(dialog.getMaskWidth(), 1);
}

} // namespace
