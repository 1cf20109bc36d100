/*
 * Checks the dialog that settles a clash between a loaded material and an existing one, and the
 * observer that carries its answer to the open operation. Two tests build the dialog directly
 * without showing it, and one checks how a colour is written as text. The last sends the question
 * through askMaterialConflict, answers the modal dialog and compares what comes back. The observer
 * is registered in a static slot, so that test clears it at the end, and a question reaches the
 * dialog only while an open operation is current.
 */
#include "Core/Operations/opendocumentoperation.h"
#include "Model/Materials/materialfactory.h"
#include "UI/Observers/materialconflictobserver.h"
#include "UI/applicationcontext.h"
#include "UI/materialconflictdialog.h"
#include "UI/modalhelper.h"
#include "UI/testoperations.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using Core::Operations::OpenDocumentOperation;
using Model::Materials::Material;
using Model::Persistence::MaterialResolver;

namespace {

// Red, green, blue and alpha, from 0 to 1.
const float copper[4] = {1.0f, 0.8f, 0.3f, 1.0f};
const float brass[4] = {1.0f, 0.5f, 0.0f, 1.0f};

// Has the same id, 5, as the loaded material, which is what makes the two conflict; the different
// names and colours show which one a label displays.
Material existingMaterial()
{
    return Material(5, "Cu (bulk)", 8960, 1.28e11f, 0.36f, copper);
}
Material loadedMaterial()
{
    return Material(5, "Brass", 8500, 1e11f, 0.3f, brass);
}

template <typename Widget> Widget* child(QWidget* parent, const char* name)
{
    // The function returns a value, so a fatal assertion cannot be used. A missing widget is
    // reported by name and null is returned.
    Widget* found = parent->findChild<Widget*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class MaterialConflictDialogTest : public testing::Test
{
protected:
    // The dialog's list of alternatives is compared with the shared catalogue, so that must hold
    // the defaults first.
    MaterialConflictDialogTest()
    {
        Model::Materials::MaterialFactory::getInstance()->loadDefaultMaterials();
    }
};

TEST_F(MaterialConflictDialogTest, ShowsBothMaterialsAndStartsWithTheExistingOne)
{
    Ui::MaterialConflictDialog dialog(nullptr, existingMaterial(), loadedMaterial());
    EXPECT_EQ(dialog.windowTitle(), "Dialog");
    EXPECT_EQ(dialog.size(), QSize(395, 327));
    EXPECT_EQ(child<QLabel>(&dialog, "lblLoadedMaterialName")->text(), "Brass");
    EXPECT_EQ(child<QLabel>(&dialog, "lblExistingMaterialName")->text(), "Cu (bulk)");
    EXPECT_EQ(child<QLabel>(&dialog, "lblLoadedMaterial")->text(), "Loaded Material");
    EXPECT_EQ(child<QLabel>(&dialog, "lblReplacementMaterial")->text(), "Replacement Material");
    const QPixmap swatch =
        child<QLabel>(&dialog, "lblLoadedMaterialColor")->pixmap(Qt::ReturnByValue);
    EXPECT_EQ(swatch.size(), QSize(20, 20));
    // The centre of the 20 by 20 swatch. Brass is 1, 0.5, 0, which gives 255, then 127.5 cut to
    // 127, then 0.
    EXPECT_EQ(swatch.toImage().pixelColor(10, 10), QColor(255, 127, 0));
    EXPECT_TRUE(child<QLabel>(&dialog, "lblMessage")->wordWrap());

    EXPECT_TRUE(child<QRadioButton>(&dialog, "radReplaceLoadedByExisting")->isChecked());
    EXPECT_EQ(child<QRadioButton>(&dialog, "radReplaceLoadedByExisting")->text(),
              "Replace loaded material by existing material.");
    QComboBox* list = child<QComboBox>(&dialog, "cbxAlternateMaterial");
    EXPECT_FALSE(list->isEnabled());
    const auto catalogue = Model::Materials::MaterialFactory::getInstance()->getMaterials();
    // Fatal because the next lines index both the list and the catalogue.
    ASSERT_EQ(list->count(), int(catalogue.size()));
    EXPECT_EQ(list->itemText(0), catalogue[0].getName());
    // An entry shows the name but carries the id as its data, so the choice does not depend on the
    // name being unique.
    EXPECT_EQ(list->itemData(2).toUInt(), unsigned(catalogue[2].getId()));
    EXPECT_EQ(list->itemIcon(0).availableSizes().value(0), QSize(100, 100));

    // Checking one radio button unchecks the one before it, and the list is enabled only while the
    // choice of another material is checked.
    child<QRadioButton>(&dialog, "radReplaceLoadedByAnother")->setChecked(true);
    EXPECT_TRUE(list->isEnabled());
    child<QRadioButton>(&dialog, "radAddLoadedAsNew")->setChecked(true);
    EXPECT_FALSE(list->isEnabled());
}

TEST_F(MaterialConflictDialogTest, EachButtonGivesItsAnswer)
{
    const struct
    {
        const char* button;
        int answer;
    } buttons[] = {
        {"radReplaceLoadedByExisting", 1},
        {"radReplaceExistingByLoaded", 2},
        {"radAddLoadedAsNew", 3},
        {"radReplaceLoadedByAnother", 4},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        // A new dialog for each button, so no choice is carried over from the case before.
        Ui::MaterialConflictDialog dialog(nullptr, existingMaterial(), loadedMaterial());
        child<QRadioButton>(&dialog, b.button)->setChecked(true);
        EXPECT_EQ(dialog.getChosenResolution(), b.answer);
    }
    Ui::MaterialConflictDialog dialog(nullptr, existingMaterial(), loadedMaterial());
    // The replacement id follows the list's current entry even while the list is disabled and
    // another button is checked.
    child<QComboBox>(&dialog, "cbxAlternateMaterial")->setCurrentIndex(2);
    EXPECT_EQ(dialog.getReplacementMaterialId(),
              Model::Materials::MaterialFactory::getInstance()->getMaterials()[2].getId());
    // An empty list has no current entry, and the id is then 0.
    child<QComboBox>(&dialog, "cbxAlternateMaterial")->clear();
    EXPECT_EQ(dialog.getReplacementMaterialId(), 0);
}

TEST_F(MaterialConflictDialogTest, ColourNamesAreAlphaRedGreenBlueInUpperCaseHex)
{
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    const float dim[4] = {0.0f, 0.02f, 1.0f, 0.25f};
    // Alpha comes first although it is stored last. The 0.5 becomes 127, or 7F. In the second
    // colour, alpha 0.25 * 255 = 63.75 gives 3F, and 0.02 * 255 = 5.1 gives 05, padded to two
    // digits.
    EXPECT_EQ(Ui::MaterialConflictDialog::materialColorName(orange), "#FFFF7F00");
    EXPECT_EQ(Ui::MaterialConflictDialog::materialColorName(dim), "#3F0005FF");
}

// The observer hands the dialog's answer to the open operation's resolve
// functions, which the reader's conflict procedure returns.
TEST_F(MaterialConflictDialogTest, ObserverPassesTheAnswerOfTheDialogOn)
{
    ApplicationContext context;
    boost::shared_ptr<Ui::Observers::MaterialConflictObserver> observer(
        new Ui::Observers::MaterialConflictObserver(&context, nullptr));
    OpenDocumentOperation::setMaterialConflictObserver(observer);
    const int otherId = Model::Materials::MaterialFactory::getInstance()->getMaterials()[2].getId();
    // The handler picks list entry 2 in every case, yet the other id is expected only with
    // UseOther and is 0 otherwise. The last case checks a button and then cancels, which must
    // count as no answer.
    const struct
    {
        const char* button;
        bool accept;
        int resolution;
        int otherId;
    } cases[] = {
        {"radReplaceLoadedByExisting", true, MaterialResolver::UseExisting, 0},
        {"radReplaceExistingByLoaded", true, MaterialResolver::ReplaceExisting, 0},
        {"radAddLoadedAsNew", true, MaterialResolver::AddAsNew, 0},
        {"radReplaceLoadedByAnother", true, MaterialResolver::UseOther, otherId},
        {"radAddLoadedAsNew", false, MaterialResolver::NoAnswer, 0},
    };
    // Set before the question is asked; one operation serves all the cases.
    context.currentOperation.reset(new OpenDocumentOperation(&context));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.accept ? "" : " cancelled"));
        QString shown;
        // Has to exist before the question, which returns only once this handler has closed the
        // dialog.
        TestSupport::ModalAnswer answer([&](QWidget* dialog) {
            shown = child<QLabel>(dialog, "lblLoadedMaterialName")->text();
            child<QRadioButton>(dialog, c.button)->setChecked(true);
            child<QComboBox>(dialog, "cbxAlternateMaterial")->setCurrentIndex(2);
            child<QDialogButtonBox>(dialog, "buttonBox")
                ->button(c.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        const MaterialResolver::Answer given =
            OpenDocumentOperation::askMaterialConflict(existingMaterial(), loadedMaterial());
        ASSERT_TRUE(answer.handled());
        EXPECT_EQ(shown, "Brass");
        EXPECT_EQ(given.resolution, c.resolution);
        EXPECT_EQ(given.otherId, c.otherId);
    }

    // Without an open operation running, no dialog and no answer.
    TestSupport::Log log;
    context.currentOperation.reset(new TestSupport::PlainOperation("Other", &log));
    // Closes a dialog that appears against expectation, so the test fails instead of hanging.
    TestSupport::ModalAnswer none([](QWidget* dialog) { dialog->close(); });
    const MaterialResolver::Answer given =
        OpenDocumentOperation::askMaterialConflict(existingMaterial(), loadedMaterial());
    // Gives a late dialog time to appear before its absence is checked.
    QTest::qWait(100);
    EXPECT_FALSE(none.handled());
    EXPECT_EQ(given.resolution, MaterialResolver::NoAnswer);
    // The operation was given the address of the log, which is destroyed before the context
    // because it was declared later. Releasing the operation here keeps it from outliving the log.
    context.currentOperation.reset();
    // The observer was given the address of this test's context, so it must not stay in the static
    // slot after the context is gone.
    OpenDocumentOperation::setMaterialConflictObserver(boost::shared_ptr<Util::IObserver>());
}

} // namespace
