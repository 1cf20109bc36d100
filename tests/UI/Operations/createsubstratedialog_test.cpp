/*
 * Checks the dialog that collects the size, position, shape and material of a new substrate, first
 * on its own and then through the main window. The stand-alone tests build a dialog without a
 * parent, drive its child widgets by object name and read the results back through its getters.
 * The window tests trigger an action, and a ModalAnswer set up beforehand operates the dialog
 * while that call is still running. Afterwards they look at the console lines, the document's
 * objects and the undo and redo actions. The first group works on the fixed list from
 * someMaterials(), the second on the material factory's own list.
 */
#include "Core/Operations/createsubstrateoperation.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/document.h"
#include "UI/Observers/createsubstrateobserver.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/mainwindow.h"
#include "UI/mainwindowfixture.h"
#include "UI/mainwindowpresenter.h"
#include "UI/modalhelper.h"
#include "UI/testoperations.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <vector>

using Ui::Operations::CreateSubstrateDialog;

namespace {

// The ids 1, 3 and 9 differ from the list positions 0, 1 and 2, so a getter that returned the
// combo index instead of the id would be caught. Si has no colour (null), the other two point to
// RGBA values between 0 and 1.
std::vector<Model::Materials::Material> someMaterials()
{
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    return {Model::Materials::Material(1, "Si", 1, 1, 1, nullptr),
            Model::Materials::Material(3, "Oxide", 1, 1, 1, red),
            Model::Materials::Material(9, "Gold", 1, 1, 1, blue)};
}

// Searches the whole tree below the parent. A missing widget is recorded with its name as a
// non-fatal failure and null is still returned: ASSERT_NE cannot be used in a function that
// returns a value. A caller that has to go on after a missing widget needs its own check.
template <typename Widget> Widget* child(QWidget* parent, const char* name)
{
    Widget* found = parent->findChild<Widget*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QSpinBox* spin(QWidget* dialog, const char* name)
{
    return child<QSpinBox>(dialog, name);
}

// Every widget of the form: object name, class, geometry, enabled, text.
TEST(CreateSubstrateDialogTest, FormPlacesEveryWidgetAtItsFixedPlace)
{
    CreateSubstrateDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "CreateSubstrateDialogForm");
    EXPECT_EQ(dialog.windowTitle(), "Create Substrate");
    EXPECT_EQ(dialog.size(), QSize(500, 579));
    // Without a layout nothing moves the widgets, so the fixed geometries in the table hold
    // although the dialog is never shown.
    EXPECT_EQ(dialog.layout(), nullptr);
    // The geometry is left, top, width and height. The text is compared for labels and check boxes
    // only, so rows of other classes carry null, while a new label or check box row must give its
    // text.
    const struct
    {
        const char* name;
        const char* className;
        QRect geometry;
        bool enabled;
        const char* text;
    } widgets[] = {
        {"buttonBox", "QDialogButtonBox", {30, 540, 460, 32}, true, nullptr},
        {"sbxSubsY", "QSpinBox", {290, 340, 81, 22}, true, nullptr},
        {"label_10", "QLabel", {230, 310, 31, 22}, true, "X"},
        {"sbxSubsLength", "QSpinBox", {110, 340, 81, 22}, true, nullptr},
        {"label", "QLabel", {10, 10, 480, 22}, true, "Total Volume Dimensions and Position"},
        {"label_6", "QLabel", {30, 340, 75, 22}, true, "Length"},
        {"label_4", "QLabel", {30, 130, 75, 22}, true, "Height"},
        {"label_8", "QLabel", {30, 310, 75, 22}, true, "Width"},
        {"label_5", "QLabel", {10, 180, 480, 22}, true, "Substrate Dimensions and position"},
        {"label_2", "QLabel", {30, 70, 75, 22}, true, "Width"},
        {"sbxTotalWidth", "QSpinBox", {110, 70, 81, 22}, true, nullptr},
        {"sbxSubsWidth", "QSpinBox", {110, 310, 81, 22}, true, nullptr},
        {"sbxTotalHeight", "QSpinBox", {110, 130, 81, 22}, true, nullptr},
        {"label_3", "QLabel", {30, 100, 75, 22}, true, "Length"},
        {"label_9", "QLabel", {230, 370, 31, 22}, true, "Z"},
        {"sbxSubsZ", "QSpinBox", {290, 370, 81, 22}, true, nullptr},
        {"label_7", "QLabel", {30, 370, 75, 22}, true, "Height"},
        {"sbxTotalLength", "QSpinBox", {110, 100, 81, 22}, true, nullptr},
        {"sbxSubsHeight", "QSpinBox", {110, 370, 81, 22}, true, nullptr},
        {"sbxSubsX", "QSpinBox", {290, 310, 81, 22}, true, nullptr},
        {"label_11", "QLabel", {230, 340, 31, 22}, true, "Y"},
        {"label_12", "QLabel", {20, 280, 161, 22}, true, "Size"},
        {"label_13", "QLabel", {220, 280, 270, 22}, true, "Lower Left Front Corner"},
        {"sbxSubsCenterX", "QSpinBox", {290, 440, 81, 22}, false, nullptr},
        {"sbxSubsCenterY", "QSpinBox", {290, 470, 81, 22}, false, nullptr},
        {"label_16", "QLabel", {220, 500, 69, 22}, false, "Center Z"},
        {"label_17", "QLabel", {220, 470, 69, 22}, false, "Center Y"},
        {"label_18", "QLabel", {220, 440, 69, 22}, false, "Center X"},
        {"sbxSubsRadius", "QSpinBox", {110, 440, 81, 22}, false, nullptr},
        {"sbxSubsCenterZ", "QSpinBox", {290, 500, 81, 22}, false, nullptr},
        {"label_19", "QLabel", {30, 440, 75, 22}, false, "Radius"},
        {"cbxSubsSphere", "QCheckBox", {30, 410, 171, 21}, true, "Spherical Substrate"},
        {"line", "QFrame", {10, 160, 480, 16}, true, nullptr},
        {"label_14", "QLabel", {240, 100, 31, 22}, true, "Y"},
        {"label_15", "QLabel", {220, 40, 270, 22}, true, "Volume Lower Left Front Corner"},
        {"label_20", "QLabel", {240, 70, 31, 22}, true, "X"},
        {"label_21", "QLabel", {240, 130, 31, 22}, true, "Z"},
        {"label_22", "QLabel", {20, 40, 161, 22}, true, "Size"},
        {"label_23", "QLabel", {20, 210, 220, 22}, true, "Substrate Material"},
        {"cbxFilm", "QComboBox", {40, 240, 331, 30}, true, nullptr},
        {"dblVolumeX", "QDoubleSpinBox", {280, 70, 91, 22}, true, nullptr},
        {"dblVolumeY", "QDoubleSpinBox", {280, 100, 91, 22}, true, nullptr},
        {"dblVolumeZ", "QDoubleSpinBox", {280, 130, 91, 22}, true, nullptr},
    };
    for (const auto& w : widgets) {
        SCOPED_TRACE(w.name);
        QWidget* widget = child<QWidget>(&dialog, w.name);
        // An ASSERT, because the next lines dereference the pointer. It ends the whole test, so
        // the rows after a missing widget are not checked.
        ASSERT_NE(widget, nullptr);
        // The lookup above accepts any QWidget; this pins the exact class, so even a subclass with
        // its own meta-object would fail.
        EXPECT_STREQ(widget->metaObject()->className(), w.className);
        EXPECT_EQ(widget->geometry(), w.geometry);
        EXPECT_EQ(widget->isEnabled(), w.enabled);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text(), w.text);
        }
        if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            EXPECT_EQ(check->text(), w.text);
        }
    }
    EXPECT_EQ(child<QFrame>(&dialog, "line")->frameShape(), QFrame::HLine);
    EXPECT_EQ(child<QSpinBox>(&dialog, "sbxTotalWidth")->toolTip(),
              "Define the size of the total volume.");
    // Only the first 36 characters of the help text are pinned; the rest may be reworded without
    // touching the test.
    EXPECT_EQ(child<QLabel>(&dialog, "label_13")->whatsThis().left(36),
              "This allows you to displace the subs");
    EXPECT_EQ(child<QComboBox>(&dialog, "cbxFilm")->toolTip(),
              "Material the substrate will be composed of.");
    QDoubleSpinBox* corner = child<QDoubleSpinBox>(&dialog, "dblVolumeY");
    EXPECT_EQ(corner->minimum(), -1e9);
    EXPECT_EQ(corner->maximum(), 1e9);
    EXPECT_EQ(corner->decimals(), 2);
    const QDialogButtonBox* buttons = child<QDialogButtonBox>(&dialog, "buttonBox");
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    // Tab order.
    const char* const tabOrder[] = {
        "sbxTotalWidth",  "sbxTotalLength", "sbxTotalHeight", "dblVolumeX",    "dblVolumeY",
        "dblVolumeZ",     "cbxFilm",        "sbxSubsWidth",   "sbxSubsLength", "sbxSubsHeight",
        "sbxSubsX",       "sbxSubsY",       "sbxSubsZ",       "cbxSubsSphere", "sbxSubsRadius",
        "sbxSubsCenterX", "sbxSubsCenterY", "sbxSubsCenterZ"};
    // The 18 names form 17 neighbouring pairs; the last name has no successor in the list, hence
    // the i + 1 in the condition.
    for (std::size_t i = 0; i + 1 < sizeof tabOrder / sizeof *tabOrder; ++i) {
        QWidget* from = child<QWidget>(&dialog, tabOrder[i]);
        QWidget* next = from->nextInFocusChain();
        // Compound widgets (the spin boxes' line edits) sit in the chain
        // behind their owner.
        while (next && next->parentWidget() == from)
            next = next->nextInFocusChain();
        // Compares direct neighbours, so a further focus chain member placed between two of the
        // names fails here, reported with the name it follows.
        EXPECT_EQ(next, child<QWidget>(&dialog, tabOrder[i + 1])) << tabOrder[i];
    }
}

TEST(CreateSubstrateDialogTest, DefaultsGiveABoxOfTheVolumeWidthAndLength)
{
    CreateSubstrateDialog dialog(nullptr);
    dialog.fillMaterials(someMaterials());
    EXPECT_EQ(dialog.getTotalWidth(), 100u);
    EXPECT_EQ(dialog.getTotalLength(), 100u);
    EXPECT_EQ(dialog.getTotalHeight(), 80u);
    EXPECT_EQ(dialog.getVolumeCorner().x, 0.0);
    EXPECT_EQ(dialog.getMaterialId(), 1u);
    EXPECT_FALSE(dialog.isSphericalSubstrate());
    EXPECT_EQ(dialog.getSubstrateWidth(), 100u);
    EXPECT_EQ(dialog.getSubstrateLength(), 100u);
    EXPECT_EQ(dialog.getSubstrateHeight(), 30u);
    // Starting at 9 shows that the call really writes all three outputs. With such small unsigned
    // values the sum is 0 only if each of them is 0.
    unsigned x = 9, y = 9, z = 9;
    dialog.getSubstrateDisplacement(x, y, z);
    EXPECT_EQ(x + y + z, 0u);
    EXPECT_EQ(dialog.getSubstrateRadius(), 50u);
    // The ranges follow from the defaults. An offset may use what the substrate leaves free: 100 -
    // 100 = 0 in X and Y, 80 - 30 = 50 in Z. A centre has to be a cell of the volume, counted from
    // 0, so it ends at 99, 99 and 79. The radius is not bound to the volume.
    const struct
    {
        const char* name;
        int minimum, maximum;
    } ranges[] = {
        {"sbxTotalWidth", 1, 10000}, {"sbxSubsWidth", 1, 100},
        {"sbxSubsX", 0, 0},          {"sbxSubsY", 0, 0},
        {"sbxSubsZ", 0, 50},         {"sbxSubsCenterX", 0, 99},
        {"sbxSubsCenterY", 0, 99},   {"sbxSubsCenterZ", 0, 79},
        {"sbxSubsHeight", 1, 80},    {"sbxSubsRadius", 1, 999999999},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(spin(&dialog, r.name)->minimum(), r.minimum);
        EXPECT_EQ(spin(&dialog, r.name)->maximum(), r.maximum);
    }

    // The material entries: swatch, name and id, in list order.
    QComboBox* film = child<QComboBox>(&dialog, "cbxFilm");
    ASSERT_EQ(film->count(), 3);
    EXPECT_EQ(film->itemText(1), "Oxide");
    EXPECT_EQ(film->itemData(2).toUInt(), 9u);
    // Entry 2 is Gold with the pure blue of someMaterials(), so the blue channel must be 255. The
    // pixel is taken from the middle of the swatch, away from its edges.
    const QImage swatch = film->itemIcon(2).pixmap(100, 100).toImage();
    EXPECT_EQ(swatch.size(), QSize(100, 100));
    EXPECT_EQ(QColor(swatch.pixel(50, 50)).blue(), 255);
    film->setCurrentIndex(2);
    EXPECT_EQ(dialog.getMaterialId(), 9u);

    // Without materials the combo box has no current entry, and 0 stands for "none".
    CreateSubstrateDialog empty(nullptr);
    EXPECT_EQ(empty.getMaterialId(), 0u);
}

TEST(CreateSubstrateDialogTest, SubstrateLimitsFollowTheVolumeSize)
{
    CreateSubstrateDialog dialog(nullptr);
    // The steps of this test build on each other. Taking the total width from 100 to 60 pulls the
    // substrate down to 60, which leaves 60 - 60 = 0 for the offset and lets the centre go up to
    // 59.
    spin(&dialog, "sbxTotalWidth")->setValue(60);
    EXPECT_EQ(dialog.getSubstrateWidth(), 60u);
    EXPECT_EQ(spin(&dialog, "sbxSubsX")->maximum(), 0);
    EXPECT_EQ(spin(&dialog, "sbxSubsCenterX")->maximum(), 59);
    // A substrate of 40 in a volume of 60 leaves 20 to shift it. The 25 entered next is therefore
    // cut to 20 by the spin box's own range.
    spin(&dialog, "sbxSubsWidth")->setValue(40);
    EXPECT_EQ(spin(&dialog, "sbxSubsX")->maximum(), 20);
    spin(&dialog, "sbxSubsX")->setValue(25);
    EXPECT_EQ(spin(&dialog, "sbxSubsX")->value(), 20);

    spin(&dialog, "sbxTotalLength")->setValue(70);
    EXPECT_EQ(dialog.getSubstrateLength(), 70u);
    EXPECT_EQ(spin(&dialog, "sbxSubsCenterY")->maximum(), 69);

    // The height is clamped, not set to the new total.
    spin(&dialog, "sbxTotalHeight")->setValue(20);
    // The default height of 30 does not fit into 20 and is cut to 20, so nothing is left for the Z
    // offset.
    EXPECT_EQ(dialog.getSubstrateHeight(), 20u);
    EXPECT_EQ(spin(&dialog, "sbxSubsZ")->maximum(), 0);
    EXPECT_EQ(spin(&dialog, "sbxSubsCenterZ")->maximum(), 19);
    // Enlarging the volume again does not bring the earlier height of 30 back. The substrate stays
    // at 20, and the offset gains the difference, 90 - 20 = 70.
    spin(&dialog, "sbxTotalHeight")->setValue(90);
    EXPECT_EQ(dialog.getSubstrateHeight(), 20u);
    EXPECT_EQ(spin(&dialog, "sbxSubsZ")->maximum(), 70);
}

TEST(CreateSubstrateDialogTest, SphereCheckSwapsTheEnabledWidgets)
{
    CreateSubstrateDialog dialog(nullptr);
    // Each group holds the captions along with the spin boxes, so both must be switched together.
    // The widgets for the total volume and the material belong to neither group.
    const char* const box[] = {"sbxSubsWidth", "sbxSubsLength", "sbxSubsHeight", "sbxSubsX",
                               "sbxSubsY",     "sbxSubsZ",      "label_6",       "label_7",
                               "label_8",      "label_9",       "label_10",      "label_11",
                               "label_12",     "label_13"};
    const char* const sphere[] = {"sbxSubsRadius",  "sbxSubsCenterX", "sbxSubsCenterY",
                                  "sbxSubsCenterZ", "label_16",       "label_17",
                                  "label_18",       "label_19"};
    QCheckBox* check = child<QCheckBox>(&dialog, "cbxSubsSphere");
    // Checked comes first because the box starts unchecked: setting it to its present state would
    // emit no signal, and the first pass would test nothing. The second pass then covers the way
    // back.
    for (bool checked : {true, false}) {
        check->setChecked(checked);
        EXPECT_EQ(dialog.isSphericalSubstrate(), checked);
        for (const char* name : box)
            EXPECT_EQ(child<QWidget>(&dialog, name)->isEnabled(), !checked) << name;
        for (const char* name : sphere)
            EXPECT_EQ(child<QWidget>(&dialog, name)->isEnabled(), checked) << name;
    }
}

TEST(CreateSubstrateDialogTest, ParameterMapsSetTheWidgetsWithinTheVolumeLimits)
{
    using Map = std::map<QString, QVariant>;
    // A valid id decides alone, and the name is used only when there is none. When nothing
    // matches, the first entry stays selected: id 77 belongs to no entry, and Gold is not tried in
    // its place, so the result is 1 and not 9.
    const struct
    {
        const char* name;
        Map parameters;
        unsigned materialId;
    } materials[] = {
        {"id wins over name", Map{{"Material_Id", 3u}, {"Material", "Gold"}}, 3},
        {"by name", Map{{"Material", "Gold"}}, 9},
        {"neither", Map{}, 1},
        {"unknown id", Map{{"Material_Id", 77u}, {"Material", "Gold"}}, 1},
        {"invalid id falls to the name", Map{{"Material_Id", QVariant()}, {"Material", "Gold"}}, 9},
    };
    for (const auto& m : materials) {
        SCOPED_TRACE(m.name);
        // Each row needs a new dialog. In a shared one the Gold chosen by "by name" would still be
        // selected when "neither" expects the first entry.
        CreateSubstrateDialog dialog(nullptr);
        // The list has to be filled before the parameters are loaded, since an empty combo box
        // offers no entry to select.
        dialog.fillMaterials(someMaterials());
        dialog.loadParameters(m.parameters);
        EXPECT_EQ(dialog.getMaterialId(), m.materialId);
    }

    CreateSubstrateDialog dialog(nullptr);
    dialog.fillMaterials(someMaterials());
    // The volume shrinks to 50 and takes the substrate width with it, so 50 - 50 = 0 remains and
    // the stored offset of 10 is cut to 0.
    dialog.loadParameters(Map{{"Volume Size X", 50u}, {"Substrate Delta X", 10u}});
    unsigned x = 9, y = 9, z = 9;
    dialog.getSubstrateDisplacement(x, y, z);
    EXPECT_EQ(dialog.getTotalWidth(), 50u);
    EXPECT_EQ(dialog.getSubstrateWidth(), 50u);
    EXPECT_EQ(x, 0u) << "the box fills the width, so there is no room to shift it";

    // The width of 50 is kept from the load before. A substrate of 30 leaves 20, so the X offset
    // of 10 fits, but only if the size is applied before the offset. The map itself sorts
    // "Substrate Delta X" ahead of "Substrate Size X", so the loading must not simply follow the
    // key order. In Z, 25 - 5 = 20 cuts the 30, and the Y centre ends at 40 - 1 = 39.
    dialog.loadParameters(Map{
        {"Lower Left Front Corner", QVariant::fromValue(Util::Vector3D(1.5, -2, 300))},
        {"Volume Size Y", 40u},
        {"Volume Size Z", 25u},
        {"SphericalSubstrate", true},
        {"Substrate Size X", 30u},
        {"Substrate Delta X", 10u},
        {"Substrate Size Z", 5u},
        {"Substrate Delta Z", 30u},
        {"Substrate Center X", 12u},
        {"Substrate Center Y", 99u},
        {"Substrate Center Z", 4u},
        {"Substrate Radius", 7u},
    });
    EXPECT_EQ(dialog.getVolumeCorner().x, 1.5);
    EXPECT_EQ(dialog.getVolumeCorner().y, -2.0);
    EXPECT_EQ(dialog.getVolumeCorner().z, 300.0);
    EXPECT_EQ(dialog.getTotalLength(), 40u);
    EXPECT_TRUE(dialog.isSphericalSubstrate());
    // The box values are loaded even though the sphere is chosen: a disabled spin box still takes
    // and reports its value.
    EXPECT_EQ(dialog.getSubstrateWidth(), 30u);
    EXPECT_EQ(dialog.getSubstrateHeight(), 5u);
    dialog.getSubstrateDisplacement(x, y, z);
    EXPECT_EQ(x, 10u);
    EXPECT_EQ(z, 20u) << "clamped to the height left above the substrate";
    dialog.getSubstrateCenter(x, y, z);
    EXPECT_EQ(x, 12u);
    EXPECT_EQ(y, 39u) << "clamped to the volume";
    EXPECT_EQ(z, 4u);
    EXPECT_EQ(dialog.getSubstrateRadius(), 7u);
}

class CreateSubstrateWindowTest : public TestSupport::RecordingMainWindowFixture
{
protected:
    // Looks the action up by object name. An unknown name gives null without recording a failure,
    // unlike child().
    QAction* action(const char* name) { return window->findChild<QAction*>(name); }
};

// The user's road: Create Substrate, OK on the defaults, Undo, Redo.
TEST_F(CreateSubstrateWindowTest, AcceptingTheDefaultsCreatesTheDefaultSubstrate)
{
    // The dialog starts on the first material of the factory. Its id is read at run time, so the
    // test does not depend on which material comes first.
    const unsigned firstId =
        unsigned(Model::Materials::MaterialFactory::getInstance()->getMaterials().front().getId());
    QString shownMaterial;
    // The answer has to exist before the action is triggered, because the trigger returns only
    // after the dialog has closed. The callback writes to shownMaterial by reference, so that
    // string is declared first and outlives it.
    TestSupport::ModalAnswer answer([&shownMaterial](QWidget* dialog) {
        shownMaterial = dialog->findChild<QComboBox*>("cbxFilm")->currentText();
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    action("actionCreate_Substrate")->trigger();
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(shownMaterial,
              Model::Materials::MaterialFactory::getInstance()->getMaterial(firstId).getName());
    EXPECT_EQ(console->lines,
              (TestSupport::Log{"Create Substrate: substrate created successfully."}));
    EXPECT_EQ(action("actionUndo")->text(), "Undo Create Substrate");
    EXPECT_TRUE(action("actionUndo")->isEnabled());

    const auto objects = context->getDocument()->getObjects();
    ASSERT_EQ(objects.size(), 1u);
    const auto volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(objects.front());
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->getSizeX(), 100u);
    EXPECT_EQ(volume->getSizeY(), 100u);
    EXPECT_EQ(volume->getSizeZ(), 80u);
    // Mismatches are counted instead of checked one by one, as 100 x 100 x 80 gives 800,000 cells.
    // The layers z = 0 to 29 must hold the chosen material, which is 300,000 cells, and everything
    // above must be material 0.
    std::size_t wrong = 0;
    // The cell pointer is used only between lock and unlock. No ASSERT stands in between, since
    // leaving the test there would skip the unlock.
    const Model::Automaton::Voxel* cells = volume->lockVoxels();
    for (unsigned x = 0; x < 100; ++x)
        for (unsigned y = 0; y < 100; ++y)
            for (unsigned z = 0; z < 80; ++z)
                wrong += cells[volume->index(x, y, z)].getMaterialId() != (z < 30 ? firstId : 0u);
    volume->unlockVoxels();
    EXPECT_EQ(wrong, 0u);

    action("actionUndo")->trigger();
    EXPECT_TRUE(context->getDocument()->getObjects().empty());
    EXPECT_EQ(action("actionRedo")->text(), "Redo Create Substrate");
    action("actionRedo")->trigger();
    ASSERT_EQ(context->getDocument()->getObjects().size(), 1u);
    // Compares the pointers: redo has to put the same object back, not an equal new one. The local
    // pointer kept the object alive after the undo, so a new object cannot have taken its address.
    EXPECT_EQ(context->getDocument()->getObjects().front(), volume);
}

TEST_F(CreateSubstrateWindowTest, CancellingTheDialogCreatesNothing)
{
    TestSupport::ModalAnswer answer([](QWidget* dialog) {
        dialog->findChild<QDialogButtonBox*>("buttonBox")
            ->button(QDialogButtonBox::Cancel)
            ->click();
    });
    action("actionCreate_Substrate")->trigger();
    // Shows that the dialog really opened. Without this the checks below would also pass if the
    // action did nothing at all.
    ASSERT_TRUE(answer.handled());
    EXPECT_TRUE(console->lines.empty());
    EXPECT_TRUE(context->getDocument()->getObjects().empty());
    // Cancelling must also clear the current operation, not just leave the document unchanged.
    EXPECT_FALSE(context->currentOperation);
    EXPECT_FALSE(action("actionUndo")->isEnabled());
}

TEST_F(CreateSubstrateWindowTest, SphereAndAVolumeBeyondMemoryThroughTheDialog)
{
    TestSupport::ModalAnswer sphere([](QWidget* dialog) {
        dialog->findChild<QCheckBox*>("cbxSubsSphere")->setChecked(true);
        dialog->findChild<QSpinBox*>("sbxSubsRadius")->setValue(1);
        // With radius 1 around (5, 5, 5) the sphere lies well inside the default volume of 100 x
        // 100 x 80, so no part of it is cut off at an edge.
        dialog->findChild<QSpinBox*>("sbxSubsCenterX")->setValue(5);
        dialog->findChild<QSpinBox*>("sbxSubsCenterY")->setValue(5);
        dialog->findChild<QSpinBox*>("sbxSubsCenterZ")->setValue(5);
        // Entry 1 is compared with getMaterials()[1] below, which relies on the combo box listing
        // the materials in the factory's order.
        dialog->findChild<QComboBox*>("cbxFilm")->setCurrentIndex(1);
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    action("actionCreate_Substrate")->trigger();
    ASSERT_TRUE(sphere.handled());
    ASSERT_EQ(context->getDocument()->getObjects().size(), 1u);
    const auto volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(
        context->getDocument()->getObjects().front());
    const unsigned secondId =
        unsigned(Model::Materials::MaterialFactory::getInstance()->getMaterials()[1].getId());
    std::size_t filled = 0;
    const Model::Automaton::Voxel* cells = volume->lockVoxels();
    // The position does not matter for a count, so the cells are walked as one flat array.
    for (std::size_t i = 0; i < volume->getCellCount(); ++i)
        filled += cells[i].getMaterialId() == secondId;
    volume->unlockVoxels();
    // Radius 1 covers the centre cell and its six face neighbours, 1 + 6 = 7. The diagonal
    // neighbours are at least 1.41 away and stay empty.
    EXPECT_EQ(filled, 7u);

    // Drops the lines of the first run, so that the comparison below sees only those of the
    // second.
    console->lines.clear();
    TestSupport::ModalAnswer huge([](QWidget* dialog) {
        // 10000 is the largest width the box accepts. The three sizes ask for 10^12 cells, a
        // product that would wrap around in 32-bit arithmetic, so the size check has to calculate
        // in a wider type.
        dialog->findChild<QSpinBox*>("sbxTotalWidth")->setValue(10000);
        dialog->findChild<QSpinBox*>("sbxTotalLength")->setValue(10000);
        dialog->findChild<QSpinBox*>("sbxTotalHeight")->setValue(10000);
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    action("actionCreate_Substrate")->trigger();
    ASSERT_TRUE(huge.handled());
    EXPECT_EQ(console->lines,
              (TestSupport::Log{"Create Substrate: There is not enough memory for a cell volume of "
                                "10000 x 10000 x 10000 cells. Operation canceled."}));
    // The one object is the sphere's volume from the first run: the refused operation adds nothing
    // and removes nothing.
    EXPECT_EQ(context->getDocument()->getObjects().size(), 1u);
    EXPECT_FALSE(context->currentOperation);
}

TEST_F(CreateSubstrateWindowTest, ObserverIgnoresOtherOperations)
{
    // A separate observer, notified by hand below, so that the test controls exactly when it runs.
    Ui::Observers::CreateSubstrateObserver observer(context, window);
    TestSupport::Log log;
    context->currentOperation.reset(new TestSupport::PlainOperation("Other", &log));
    // Should a dialog open after all, this closes it, and the test fails on handled() instead of
    // hanging in a modal loop.
    TestSupport::ModalAnswer answer([](QWidget* dialog) { dialog->close(); });
    observer.notify();
    // Keeps the event loop running for a while, so that a dialog or an answer that is merely
    // queued gets its chance before the check.
    QTest::qWait(100);
    EXPECT_FALSE(answer.handled());
    // The operation was given a pointer to the local log, while the context belongs to the fixture
    // and outlives this function. Clearing it here ends the operation before the log is destroyed.
    context->currentOperation.reset();
}

} // namespace
