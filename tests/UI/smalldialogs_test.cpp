/*
 * Checks the grid spacing dialog, the colour dialog and the wait cursor through real Qt objects,
 * with the widgets looked up by object name. The colour tests share a process-wide palette, where
 * scheme 0 is the default, 1 the low scheme and 2 the custom one. Edits are made in the dialog
 * first, and applyColors() then writes the colours to scheme 2 and sets the current scheme. A
 * ModalAnswer must exist before the click that opens the colour picker, because that click returns
 * only once the picker has closed.
 */
#include "UI/changecolorsdialog.h"
#include "UI/changegridspacingdialog.h"
#include "UI/waitcursor.h"
#include "Util/busyscope.h"
#include "Util/colorpalette.h"
#include "modalhelper.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <array>

namespace {

using TestSupport::ModalAnswer;
using Util::ColorPalette;

TEST(ChangeGridSpacingDialogTest, FormHoldsItsWidgetsAndReturnsTheSpacing)
{
    Ui::Input::ChangeGridSpacingDialog dialog(nullptr, 10.0f);
    EXPECT_EQ(dialog.objectName(), "ChangeGridSpacingDialogForm");
    EXPECT_EQ(dialog.windowTitle(), "Set Grid Spacing");
    EXPECT_EQ(dialog.size(), QSize(230, 90));

    QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->geometry(), QRect(20, 50, 181, 32));
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QLabel* label = dialog.findChild<QLabel*>("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->geometry(), QRect(20, 10, 100, 21));
    EXPECT_EQ(label->text(), "Spacing");
    QDoubleSpinBox* spin = dialog.findChild<QDoubleSpinBox*>("doubleSpinBox");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->geometry(), QRect(130, 10, 81, 22));
    EXPECT_EQ(spin->decimals(), 4);
    EXPECT_DOUBLE_EQ(spin->maximum(), 1e9);
    // With four decimals the constructor's 10 reads 10.0000, so this covers the starting value as
    // well.
    EXPECT_EQ(spin->text(), "10.0000");

    spin->setValue(2.5);
    EXPECT_FLOAT_EQ(dialog.getSpacing(), 2.5f);

    // The dialog is never shown or executed; the click alone has to reach accept() through the
    // button box.
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ChangeGridSpacingDialogTest, SpacingStaysAboveZero)
{
    Ui::Input::ChangeGridSpacingDialog dialog(nullptr, 0.0f);
    QDoubleSpinBox* spin = dialog.findChild<QDoubleSpinBox*>("doubleSpinBox");
    ASSERT_NE(spin, nullptr);
    EXPECT_GT(dialog.getSpacing(), 0.0f);
    // 0.00004 is positive but rounds to 0.0000 at four decimals, so it needs the lower limit just
    // as zero and -3 do.
    for (double typed : {0.0, -3.0, 0.00004}) {
        SCOPED_TRACE(typed);
        spin->setValue(typed);
        EXPECT_GT(dialog.getSpacing(), 0.0f);
    }
    // The smallest step that four decimals can hold must pass unchanged.
    spin->setValue(0.0001);
    EXPECT_FLOAT_EQ(dialog.getSpacing(), 0.0001f);
}

// The palette is process-wide: every test starts from the default scheme
// and gets the custom colours it found back.
class ChangeColorsDialogTest : public ::testing::Test
{
protected:
    // The position in this array also indexes savedCustom, so saving and restoring must walk both
    // in the same order.
    static constexpr int roles[4] = {ColorPalette::BackgroundColor, ColorPalette::GridColor,
                                     ColorPalette::ObjectColor, ColorPalette::OutlineColor};

    void SetUp() override
    {
        savedScheme = ColorPalette::getCurrentScheme();
        for (int i = 0; i < 4; ++i)
            savedCustom[i] = ColorPalette::getColor(roles[i], 2);
        ColorPalette::setCurrentScheme(0);
    }
    // Runs even when a fatal check ends the test body early, so a failing test does not leave its
    // colours to the next one.
    void TearDown() override
    {
        ColorPalette::setCurrentScheme(savedScheme);
        for (int i = 0; i < 4; ++i)
            ColorPalette::setCustomColor(roles[i], savedCustom[i]);
    }

    // Compares the custom scheme with the given one, role by role. Alpha is left out on request,
    // for the case where a choice was made before a scheme was loaded.
    static void expectCustomEquals(int scheme, bool withAlpha)
    {
        for (int role : roles) {
            SCOPED_TRACE(ColorPalette::getRoleName(role));
            const Util::Vector4D custom = ColorPalette::getColor(role, 2);
            const Util::Vector4D source = ColorPalette::getColor(role, scheme);
            EXPECT_DOUBLE_EQ(custom.x, source.x);
            EXPECT_DOUBLE_EQ(custom.y, source.y);
            EXPECT_DOUBLE_EQ(custom.z, source.z);
            if (withAlpha) {
                EXPECT_DOUBLE_EQ(custom.w, source.w);
            }
        }
    }

    // A fatal check needs a function returning void, so a missing button is recorded by name and
    // null is returned.
    static QPushButton* button(QDialog& dialog, const char* name)
    {
        QPushButton* found = dialog.findChild<QPushButton*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    int savedScheme = 0;
    std::array<Util::Vector4D, 4> savedCustom;
};

// Before C++17 a static constexpr array needs this definition once it is used by reference, as the
// range-for loops over roles do.
constexpr int ChangeColorsDialogTest::roles[4];

TEST_F(ChangeColorsDialogTest, FormHoldsItsWidgetsInTabOrder)
{
    Ui::Input::ChangeColorsDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "ChangeColorsDialogForm");
    EXPECT_EQ(dialog.windowTitle(), "Change Default Colors");
    EXPECT_EQ(dialog.size(), QSize(345, 311));
    const struct
    {
        const char* name;
        QRect geometry;
        const char* text;
    } widgets[] = {
        {"btnBgColor", {250, 20, 75, 23}, ""},
        {"label", {20, 20, 225, 23}, "Background Color"},
        {"btnGridColor", {250, 60, 75, 23}, ""},
        {"label_2", {20, 60, 225, 23}, "Grid Color"},
        {"btnDefObjColor", {250, 100, 75, 23}, ""},
        {"label_3", {20, 100, 225, 23}, "Default Object Color"},
        {"btnDefOutColor", {250, 140, 75, 23}, ""},
        {"label_4", {20, 140, 225, 23}, "Default Object Outline Color"},
        {"btnLoadDefaultColor", {82, 190, 181, 23}, "Load Default Colors"},
        {"btnLoadLowColor", {82, 230, 181, 23}, "Load Low Color Scheme"},
    };
    // Each row is found as a plain QWidget; the casts then decide whether its text is read as a
    // label's or a button's.
    for (const auto& w : widgets) {
        SCOPED_TRACE(w.name);
        QWidget* widget = dialog.findChild<QWidget*>(w.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), w.geometry);
        if (QLabel* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text(), w.text);
        }
        if (QPushButton* push = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(push->text(), w.text);
        }
    }
    QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->geometry(), QRect(30, 270, 287, 32));

    const char* order[] = {"btnBgColor",     "btnGridColor",        "btnDefObjColor",
                           "btnDefOutColor", "btnLoadDefaultColor", "btnLoadLowColor"};
    // Six buttons make five neighbouring pairs, hence the bound on i + 1.
    for (int i = 0; i + 1 < 6; ++i) {
        SCOPED_TRACE(order[i]);
        // The next widget that Tab can reach.
        QWidget* next = dialog.findChild<QWidget*>(order[i])->nextInFocusChain();
        // The focus chain also holds widgets that Tab passes over, such as the labels, so these
        // are skipped. The chain is circular, and the loop ends at the latest back at a button
        // that takes Tab.
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, dialog.findChild<QWidget*>(order[i + 1]));
    }
}

TEST_F(ChangeColorsDialogTest, SwatchesShowTheCurrentSchemeInLowerCaseHex)
{
    // The values are picked to tell cutting from rounding: rounded, 127.5 and 254.7 would show as
    // 80 and ff instead of 7f and fe.
    ColorPalette::setCustomColor(ColorPalette::BackgroundColor, Util::Vector4D(0.5, 1, 0, 1));
    ColorPalette::setCustomColor(ColorPalette::GridColor, Util::Vector4D(0.04, 0.999, 0.2, 1));
    // Comes before the dialog is built, so that its swatches start out from the custom scheme.
    ColorPalette::setCurrentScheme(2);
    Ui::Input::ChangeColorsDialog dialog(nullptr);
    // 0.5 * 255 = 127.5 and 0.999 * 255 = 254.7 are cut to 127 and 254.
    EXPECT_EQ(button(dialog, "btnBgColor")->styleSheet(),
              "background-color : #7fff00;\nborder: none;");
    // 0.04 * 255 = 10.2 is cut to 10 and written 0a, with its leading zero; 0.2 * 255 = 51 is 33
    // in hex.
    EXPECT_EQ(button(dialog, "btnGridColor")->styleSheet(),
              "background-color : #0afe33;\nborder: none;");
    EXPECT_FALSE(button(dialog, "btnBgColor")->autoFillBackground());

    // Loading a scheme repaints the swatches at once, without waiting for applyColors().
    button(dialog, "btnLoadLowColor")->click();
    // The low scheme's background is white.
    EXPECT_EQ(button(dialog, "btnBgColor")->styleSheet(),
              "background-color : #ffffff;\nborder: none;");
}

TEST_F(ChangeColorsDialogTest, LoadingASchemeAndApplyingCopiesItIntoTheCustomScheme)
{
    const struct
    {
        const char* button;
        int scheme;
    } cases[] = {{"btnLoadLowColor", 1}, {"btnLoadDefaultColor", 0}};
    // The low scheme goes first so that both rounds change the current scheme: from 0 to 1, then
    // from 1 back to 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Ui::Input::ChangeColorsDialog dialog(nullptr);
        button(dialog, c.button)->click();
        dialog.applyColors();
        EXPECT_EQ(ColorPalette::getCurrentScheme(), c.scheme);
        expectCustomEquals(c.scheme, true);
    }
}

TEST_F(ChangeColorsDialogTest, ApplyingKeepsEachColoursAlpha)
{
    // Nothing is edited in this dialog, so applying has to copy the scheme that was current when
    // it opened. Its alphas of 0 and 1 would expose one fixed value used for all roles.
    ColorPalette::setCurrentScheme(1);
    Ui::Input::ChangeColorsDialog dialog(nullptr);
    dialog.applyColors();
    // The low background is see-through, its object colour opaque.
    EXPECT_DOUBLE_EQ(ColorPalette::getColor(ColorPalette::BackgroundColor, 2).w, 0.0);
    EXPECT_DOUBLE_EQ(ColorPalette::getColor(ColorPalette::ObjectColor, 2).w, 1.0);
    expectCustomEquals(1, true);
}

TEST_F(ChangeColorsDialogTest, ChoosingAColourMakesTheCustomSchemeCurrent)
{
    Ui::Input::ChangeColorsDialog dialog(nullptr);
    QString title;
    QColor start;
    // Runs while the click below is still waiting for the picker. A failed ASSERT in here leaves
    // only this callback, not the test.
    ModalAnswer answer([&](QWidget* modal) {
        QColorDialog* colours = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(colours, nullptr);
        title = colours->windowTitle();
        start = colours->currentColor();
        colours->setCurrentColor(QColor(51, 102, 255));
        colours->accept();
    });
    button(dialog, "btnDefObjColor")->click();
    // The title and start colour are filled in by the callback, so they mean something only if it
    // ran.
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(title, "Select new color");
    const Util::Vector4D defaultObject = ColorPalette::getColor(ColorPalette::ObjectColor, 0);
    // The picker opens on the swatch's colour, with the components cut to whole numbers in the
    // same way.
    EXPECT_EQ(start, QColor(int(defaultObject.x * 255), int(defaultObject.y * 255),
                            int(defaultObject.z * 255)));
    EXPECT_EQ(button(dialog, "btnDefObjColor")->styleSheet(),
              "background-color : #3366ff;\nborder: none;");

    // Nothing changes before the dialog's choice is applied.
    EXPECT_EQ(ColorPalette::getCurrentScheme(), 0);
    dialog.applyColors();
    EXPECT_EQ(ColorPalette::getCurrentScheme(), 2);
    const Util::Vector4D object = ColorPalette::getColor(ColorPalette::ObjectColor, 2);
    // 51 / 255 = 0.2, 102 / 255 = 0.4 and 255 / 255 = 1, compared at float precision.
    EXPECT_FLOAT_EQ(float(object.x), 0.2f);
    EXPECT_FLOAT_EQ(float(object.y), 0.4f);
    EXPECT_FLOAT_EQ(float(object.z), 1.0f);
    EXPECT_DOUBLE_EQ(object.w, 1.0);
    // The other three are the default scheme's, as shown.
    for (int role : {int(ColorPalette::BackgroundColor), int(ColorPalette::GridColor),
                     int(ColorPalette::OutlineColor)}) {
        SCOPED_TRACE(ColorPalette::getRoleName(role));
        const Util::Vector4D custom = ColorPalette::getColor(role, 2);
        const Util::Vector4D source = ColorPalette::getColor(role, 0);
        EXPECT_DOUBLE_EQ(custom.x, source.x);
        EXPECT_DOUBLE_EQ(custom.y, source.y);
        EXPECT_DOUBLE_EQ(custom.z, source.z);
        EXPECT_DOUBLE_EQ(custom.w, source.w);
    }
}

TEST_F(ChangeColorsDialogTest, ChosenBackgroundKeepsItsAlpha)
{
    Ui::Input::ChangeColorsDialog dialog(nullptr);
    ModalAnswer answer([](QWidget* modal) {
        QColorDialog* colours = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(QColor(0, 0, 255));
        colours->accept();
    });
    button(dialog, "btnBgColor")->click();
    ASSERT_TRUE(answer.handled());
    dialog.applyColors();
    const Util::Vector4D background = ColorPalette::getColor(ColorPalette::BackgroundColor, 2);
    EXPECT_DOUBLE_EQ(background.z, 1.0);
    // The picked blue is itself opaque, so the alpha expected here is that of the background the
    // dialog started with, not the picker's.
    EXPECT_DOUBLE_EQ(background.w, ColorPalette::getColor(ColorPalette::BackgroundColor, 0).w);
}

TEST_F(ChangeColorsDialogTest, ChoiceThenDefaultSchemeGivesTheDefaultColours)
{
    Ui::Input::ChangeColorsDialog dialog(nullptr);
    ModalAnswer answer([](QWidget* modal) {
        QColorDialog* colours = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(QColor(10, 20, 30));
        colours->accept();
    });
    button(dialog, "btnDefOutColor")->click();
    ASSERT_TRUE(answer.handled());
    // Loading a scheme discards the earlier choice, so applying makes scheme 0 current and not the
    // custom one.
    button(dialog, "btnLoadDefaultColor")->click();
    dialog.applyColors();
    EXPECT_EQ(ColorPalette::getCurrentScheme(), 0);
    expectCustomEquals(0, false);
}

TEST_F(ChangeColorsDialogTest, CancelledColourDialogChangesNothing)
{
    Ui::Input::ChangeColorsDialog dialog(nullptr);
    const QString before = button(dialog, "btnGridColor")->styleSheet();
    ModalAnswer answer([](QWidget* modal) {
        QColorDialog* colours = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(colours, nullptr);
        // A different colour is set before rejecting, so that there is something to discard.
        colours->setCurrentColor(QColor(200, 0, 0));
        colours->reject();
    });
    button(dialog, "btnGridColor")->click();
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(button(dialog, "btnGridColor")->styleSheet(), before);
    dialog.applyColors();
    EXPECT_EQ(ColorPalette::getCurrentScheme(), 0) << "no choice was made";
}

} // namespace

// The program's busy time shows the wait cursor over its windows; a
// question asked in the middle of it gets the normal cursor back.
TEST(WaitCursorTest, BusyWorkShowsTheWaitCursor)
{
    Ui::installWaitCursor();
    // Gives -1 when no override cursor is set, a value that none of the expected shapes has.
    const auto shape = []() -> int {
        return QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1;
    };
    EXPECT_EQ(shape(), -1);
    {
        Util::BusyScope busy;
        EXPECT_EQ(shape(), int(Qt::WaitCursor));
        {
            // Overrides nest: the arrow covers the wait cursor, and leaving this block uncovers it
            // again.
            Ui::NormalCursor asking;
            EXPECT_EQ(shape(), int(Qt::ArrowCursor));
        }
        EXPECT_EQ(shape(), int(Qt::WaitCursor));
    }
    EXPECT_EQ(shape(), -1);
    {
        // With no busy work there is nothing to cover, so no override may be set at all.
        Ui::NormalCursor outsideBusyWork;
        EXPECT_EQ(shape(), -1);
    }
    // The handlers are shared by the whole process, so they are taken out again for the tests that
    // follow.
    Util::BusyScope::setHandlers(nullptr, nullptr);
}
