/*
 * Drives film extraction from a cell volume, both through the main window and by direct calls on
 * the operation and its dialog. The fixture puts one small source volume into the document, and
 * the result is read back as the one object that is not the source. A run through the menu needs
 * its steps in order: pick the volume, install the ModalAnswer, then trigger the action, because
 * the dialog opens and closes inside that call. Expected cells are written as functions of x, y
 * and z and go through the same cellIds helper that filled the source, so both sides share one
 * cell order.
 */
#include "Core/Operations/extractfilm.h"
#include "Core/Operations/ioperationfactory.h"
#include "Core/Operations/objectoperation.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/document.h"
#include "UI/Observers/extractfilmobserver.h"
#include "UI/Operations/extractfilmdialog.h"
#include "UI/mainwindowfixture.h"
#include "UI/modalhelper.h"
#include "UI/operationfactory.h"
#include "support/testvolumes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Core::Operations::ExtractFilm;
using TestSupport::Log;
using TestSupport::ModalAnswer;
using Volume = Model::Automaton::TotalVolume;

// These ids must agree with the default material catalogue: the tests choose a material by its
// name in the dialog but compare cells by id.
const unsigned Si = 1;
const unsigned Al = 4;

// 50 x 2 x 10 cells of size 1, 1, 2 at the origin: silicon at heights 0..4,
// an L-shaped aluminium film on it (row y 0 at heights 5..7, row y 1 at
// height 5 only) and one loose aluminium cell (49, 1, 9) that touches the
// film nowhere.
unsigned sourceMaterial(unsigned x, unsigned y, unsigned z)
{
    // The order of the tests matters. This one takes heights 0..4 first, so the aluminium tests
    // below see only heights from 5 up, and "z <= 7" for row y 0 means 5..7.
    if (z <= 4)
        return Si;
    if (y == 0 && z <= 7)
        return Al;
    if (y == 1 && z == 5)
        return Al;
    // The nearest film cells are (49, 1, 5) and (49, 0, 7), at least two heights away, so the
    // loose cell does not touch the film even across an edge or corner.
    if (x == 49 && y == 1 && z == 9)
        return Al;
    // 0 marks an empty cell; the expected patterns below use it in the same way.
    return 0;
}

class ExtractFilmTest : public TestSupport::RecordingMainWindowFixture
{
protected:
    void SetUp() override
    {
        RecordingMainWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a half-built window.
        if (HasFatalFailure())
            return;
        Model::Materials::MaterialFactory::getInstance()->loadDefaultMaterials();
        input = presenter->getConsoleWindow()->findChild<QLineEdit*>("linCommand");
        ASSERT_NE(input, nullptr);
        sourceIds = TestSupport::cellIds(50, 2, 10, sourceMaterial);
        source.reset(new Volume(50, 2, 10, 1, 1, 2, Util::Vector3D(0, 0, 0), sourceIds));
        source->getPainter()->update();
        context->getDocument()->addObject(source);
    }

    // Selects an object without a rendered view, by handing the selection manager a pick result
    // made by hand.
    void select(const boost::shared_ptr<Model::Object>& object)
    {
        presenter->setSelectionMode(true);
        // Laid out like an OpenGL selection hit record: the number of names, the nearest and
        // farthest depth, then the name itself, here the object's id. The call passes one hit in
        // an array of 4 values.
        const std::uint32_t hit[4] = {1, 0, 0, std::uint32_t(object->getId())};
        presenter->getSelectionManager()->applyPickResult(1, hit, 4);
    }
    // The name is matched against the action's object name, not its visible text.
    void trigger(const char* name) { window->findChild<QAction*>(name)->trigger(); }

    // Answers the dialog: picks the material by name, sets the check box,
    // and presses OK or Cancel.
    static ModalAnswer::Handler answer(const QString& material, bool invert, bool ok = true)
    {
        // Captured by value, since the handler runs only after answer() has returned and its
        // arguments are gone.
        return [material, invert, ok](QWidget* dialog) {
            auto* films = dialog->findChild<QComboBox*>("cbxFilm");
            auto* check = dialog->findChild<QCheckBox*>("chkInvertFilm");
            ASSERT_TRUE(films && check);
            // findText gives -1 for a name that is not in the list, which would leave the box with
            // no current item.
            films->setCurrentIndex(films->findText(material));
            // A check box reacts only on its indicator and text, not over its whole width, so the
            // click aims at the left end instead of the widget's centre.
            if (invert)
                QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(5, 8));
            // Proves that the click landed, and that the box starts unchecked when no inversion is
            // wanted.
            EXPECT_EQ(check->isChecked(), invert);
            QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        };
    }

    std::list<boost::shared_ptr<Model::Object>> objects()
    {
        return context->getDocument()->getObjects();
    }
    // Returns the first object other than the source. The pointer is empty if the document holds
    // only the source, or if that object is no cell volume, so callers assert on it before use.
    boost::shared_ptr<Volume> newVolume()
    {
        for (const auto& object : objects())
            if (object != source)
                return boost::dynamic_pointer_cast<Volume>(object);
        return boost::shared_ptr<Volume>();
    }
    QString undoText() { return window->findChild<QAction*>("actionUndo")->text(); }

    QLineEdit* input = nullptr;
    // Kept after the source is built, so that a test can show that extraction left the source's
    // cells alone.
    std::vector<unsigned> sourceIds;
    boost::shared_ptr<Volume> source;
};

TEST_F(ExtractFilmTest, FactoryRowBuildsTheUndoableOperation)
{
    const boost::shared_ptr<Core::Operations::Operation> op =
        Ui::OperationFactory(presenter).create(8);
    ASSERT_TRUE(boost::dynamic_pointer_cast<ExtractFilm>(op));
    EXPECT_TRUE(boost::dynamic_pointer_cast<Core::Operations::ObjectOperation>(op));
    EXPECT_EQ(op->getName(), "Extract Film");
    EXPECT_EQ(op->getId(), 8);
}

TEST_F(ExtractFilmTest, DialogListsTheCatalogueWithSwatches)
{
    // The dialog is never run modally here; its widgets are read and set directly.
    Ui::Operations::ExtractFilmDialog dialog(window);
    EXPECT_EQ(dialog.windowTitle(), "Extract Film");
    EXPECT_EQ(dialog.size(), QSize(280, 160));
    EXPECT_EQ(dialog.findChild<QLabel*>("label")->text(), "Select Film to Extract");
    auto* check = dialog.findChild<QCheckBox*>("chkInvertFilm");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "Invert film after extraction");
    EXPECT_FALSE(dialog.isInvertChecked());
    EXPECT_EQ(dialog.getMaterialId(), 0) << "an empty list gives no material";

    dialog.setMaterials(Model::Materials::MaterialFactory::getInstance()->getMaterials());
    auto* films = dialog.findChild<QComboBox*>("cbxFilm");
    ASSERT_EQ(films->count(), 15);
    EXPECT_EQ(films->currentIndex(), 0);
    EXPECT_EQ(films->itemText(0), "Si");
    EXPECT_EQ(dialog.getMaterialId(), 1);
    // Au (9) is 0.5, 1, 0.5: a swatch of 127, 255, 127.
    const int au = films->findText("Au (bulk)");
    // Each entry carries its material id as item data, so the id does not depend on the entry's
    // place in the list.
    EXPECT_EQ(films->itemData(au).toUInt(), 9u);
    // QIcon may return a smaller pixmap than asked for but does not enlarge one, so the size check
    // shows that the swatch really is 100 pixels wide and high.
    const QImage swatch = films->itemIcon(au).pixmap(100, 100).toImage();
    EXPECT_EQ(swatch.size(), QSize(100, 100));
    // 0.5 * 255 is 127.5, and the swatch cuts it to 127 instead of rounding to 128.
    EXPECT_EQ(swatch.pixelColor(50, 50), QColor(127, 255, 127));
    films->setCurrentIndex(au);
    check->setChecked(true);
    EXPECT_EQ(dialog.getMaterialId(), 9);
    EXPECT_TRUE(dialog.isInvertChecked());
}

TEST_F(ExtractFilmTest, SelectedVolumeGivesItsFilmBesideIt)
{
    select(source);
    // Wraps the common answer so that title and parent are checked while the dialog is still open.
    ModalAnswer dialog([this](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Extract Film");
        EXPECT_EQ(modal->parentWidget(), window.data());
        answer("Al (bulk)", false)(modal);
    });
    trigger("actionExtract_Film");
    ASSERT_TRUE(dialog.handled());

    EXPECT_EQ(console->lines,
              (Log{"Extract Film: cell volume selected.", "Extract Film: film extracted."}));
    ASSERT_EQ(objects().size(), 2u);
    const boost::shared_ptr<Volume> film = newVolume();
    ASSERT_TRUE(film);
    // Only the L, dropped by its lowest height 5: row y 0 at 0..2, row y 1
    // at 0; the loose cell stays behind.
    EXPECT_EQ(TestSupport::materialIds(*film),
              TestSupport::cellIds(50, 2, 10, [](unsigned, unsigned y, unsigned z) {
                  return (y == 0 && z <= 2) || (y == 1 && z == 0) ? Al : 0u;
              }));
    // The new volume keeps the source's full grid and cell size, although the film fills only
    // three of the ten heights.
    EXPECT_EQ(film->getSizeX(), 50u);
    EXPECT_EQ(film->getSizeZ(), 10u);
    EXPECT_FLOAT_EQ(film->getCellSizeZ(), 2.0f);
    // (50 + 10) times the largest cell size 2.
    EXPECT_DOUBLE_EQ(film->getPosition().x, 120.0);
    EXPECT_DOUBLE_EQ(film->getPosition().y, 0.0);
    EXPECT_DOUBLE_EQ(film->getPosition().z, 0.0);
    EXPECT_EQ(TestSupport::materialIds(*source), sourceIds) << "the source is not changed";
    // A finished run also cleans up: the source is deselected, selection mode is off and the
    // context no longer holds the operation.
    EXPECT_FALSE(source->isSelected());
    EXPECT_FALSE(presenter->getSelectionManager()->getSelectionMode());
    EXPECT_FALSE(context->currentOperation);
    EXPECT_EQ(undoText(), "Undo Extract Film");
}

TEST_F(ExtractFilmTest, InvertedFilmIsTurnedAboutXThenDropped)
{
    select(source);
    ModalAnswer dialog(answer("Al (bulk)", true));
    trigger("actionExtract_Film");
    ASSERT_TRUE(dialog.handled());
    const boost::shared_ptr<Volume> film = newVolume();
    ASSERT_TRUE(film);
    // (x, y, z) goes to (x, 1 - y, 9 - z): row y 0 at 5..7 to row y 1 at
    // 4..2, row y 1 at 5 to row y 0 at 4; lowest 2, so down by 2.
    EXPECT_EQ(TestSupport::materialIds(*film),
              TestSupport::cellIds(50, 2, 10, [](unsigned, unsigned y, unsigned z) {
                  // Traced for single cells: (x, 0, 5) turns to (x, 1, 4) and drops to (x, 1, 2),
                  // while (x, 1, 5) turns to (x, 0, 4) and drops to (x, 0, 2). The turn must come
                  // first: a film dropped to 0..2 beforehand would turn to 9..7 and hang at the
                  // top of the grid.
                  return (y == 1 && z <= 2) || (y == 0 && z == 2) ? Al : 0u;
              }));
}

// The operation's own fill call takes the turn as set on it; the cells are
// those of the two tests above.
TEST_F(ExtractFilmTest, ConnectedFilmOfTheOperationFollowsItsTurn)
{
    ExtractFilm op(context);
    EXPECT_EQ(op.extractConnectedFilm(source, int(Al)),
              TestSupport::cellIds(50, 2, 10, [](unsigned, unsigned y, unsigned z) {
                  return (y == 0 && z <= 2) || (y == 1 && z == 0) ? Al : 0u;
              }));
    // The same object is used again, so this also shows that nothing from the first fill leaks
    // into the next one.
    op.setInvert(true);
    EXPECT_EQ(op.extractConnectedFilm(source, int(Al)),
              TestSupport::cellIds(50, 2, 10, [](unsigned, unsigned y, unsigned z) {
                  return (y == 1 && z <= 2) || (y == 0 && z == 2) ? Al : 0u;
              }));
    // An absent material gives a full-size result of 50 * 2 * 10 = 1000 empty cells, not an empty
    // vector.
    EXPECT_EQ(op.extractConnectedFilm(source, 13), std::vector<unsigned>(1000, 0u))
        << "no PDMS in the volume";
}

TEST_F(ExtractFilmTest, WithNothingSelectedItAsksAndGoesOnAtEnter)
{
    // No ModalAnswer is installed yet, because without a selection the operation only prints its
    // request and waits for Enter.
    trigger("actionExtract_Film");
    EXPECT_EQ(console->lines, Log{"Extract Film: select a cell volume and press Enter/Return."});
    EXPECT_TRUE(presenter->getSelectionManager()->getSelectionMode());

    // Enter with nothing picked asks again.
    presenter->enterPressed();
    EXPECT_EQ(console->lines.size(), 2u);
    EXPECT_EQ(console->lines.back(), "Extract Film: select a cell volume and press Enter/Return.");

    // The hit is built here instead of calling select(), which would switch selection mode on
    // itself; the pick has to work in the mode that the waiting operation left on.
    const std::uint32_t hit[4] = {1, 0, 0, std::uint32_t(source->getId())};
    presenter->getSelectionManager()->applyPickResult(1, hit, 4);
    ModalAnswer dialog(answer("Si", false));
    presenter->enterPressed();
    ASSERT_TRUE(dialog.handled());
    EXPECT_EQ(console->lines,
              (Log{"Extract Film: select a cell volume and press Enter/Return.",
                   "Extract Film: select a cell volume and press Enter/Return.",
                   "Extract Film: cell volume selected.", "Extract Film: film extracted."}));
    // Silicon fills heights 0..4 already: copied where it stands.
    const boost::shared_ptr<Volume> film = newVolume();
    ASSERT_TRUE(film);
    // The lowest silicon height is 0, so the drop is by 0, and the aluminium above is left out.
    EXPECT_EQ(TestSupport::materialIds(*film),
              TestSupport::cellIds(
                  50, 2, 10, [](unsigned, unsigned, unsigned z) { return z <= 4 ? Si : 0u; }));
    EXPECT_FALSE(presenter->getSelectionManager()->getSelectionMode());
}

TEST_F(ExtractFilmTest, UndoTakesTheVolumeOutAndRedoPutsTheSameBack)
{
    select(source);
    ModalAnswer dialog(answer("Al (bulk)", false));
    trigger("actionExtract_Film");
    ASSERT_TRUE(dialog.handled());
    const boost::shared_ptr<Volume> film = newVolume();
    ASSERT_TRUE(film);

    ASSERT_TRUE(presenter->undo());
    // The lists compare shared pointers, so this asks for the source object itself, not for an
    // equal volume.
    EXPECT_EQ(objects(), (std::list<boost::shared_ptr<Model::Object>>{source}));
    EXPECT_EQ(window->findChild<QAction*>("actionRedo")->text(), "Redo Extract Film");
    ASSERT_TRUE(presenter->redo());
    EXPECT_EQ(objects().size(), 2u);
    // Redo must put back the stored object, not extract again. The local pointer keeps the film
    // alive while it is out of the document, so an equal address cannot belong to a newly made
    // volume.
    EXPECT_EQ(newVolume(), film) << "the same volume comes back";
    EXPECT_EQ(undoText(), "Undo Extract Film");
}

TEST_F(ExtractFilmTest, CancelledDialogAndAbsentMaterialAddNothing)
{
    // Two ways to end without a film: Cancel in the dialog, and OK with a material that the
    // catalogue lists but the volume, holding only silicon and aluminium, does not. Both still
    // report the selected volume first.
    const struct
    {
        const char* name;
        const char* material;
        bool ok;
        Log lines;
    } cases[] = {
        {"dialog cancelled", "Al (bulk)", false, {"Extract Film: cell volume selected."}},
        {"material the volume does not hold",
         "PDMS",
         true,
         {"Extract Film: cell volume selected.",
          "Extract Film: The cell volume holds no PDMS. Operation canceled."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one window and console, so the lines of the first must go before the
        // second is compared.
        console->lines.clear();
        select(source);
        ModalAnswer dialog(answer(c.material, false, c.ok));
        trigger("actionExtract_Film");
        ASSERT_TRUE(dialog.handled());
        EXPECT_EQ(console->lines, c.lines);
        EXPECT_EQ(objects().size(), 1u);
        // An empty undo name shows that a run without a result leaves no step in the history.
        EXPECT_EQ(context->getOperationHistory()->getUndoName(), "");
        EXPECT_FALSE(context->currentOperation);
        EXPECT_FALSE(presenter->getSelectionManager()->getSelectionMode());
    }
}

// The operation may end itself while only the context holds it; what it
// does after that goes through locals (an address checker sees any slip).
TEST_F(ExtractFilmTest, EndingItselfAsTheLastHolderIsSafe)
{
    // The cancelled run has to come first: both rounds use the same document, and its expected
    // count of 1 holds only while no film has been added.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "film extracted" : "dialog cancelled");
        boost::shared_ptr<ExtractFilm> op(new ExtractFilm(context));
        op->setObserver(boost::shared_ptr<Util::IObserver>(
            new Ui::Observers::ExtractFilmObserver(context, window)));
        // Taken before the reset below, which leaves the context as the owner. The raw pointer
        // serves only to call start(); the operation may be gone when that returns, so the checks
        // afterwards look at the context and the document.
        ExtractFilm* raw = op.get();
        context->currentOperation = op;
        op.reset();
        select(source);
        ModalAnswer dialog(answer(accept ? "Al (bulk)" : "Si", false, accept));
        raw->start();
        ASSERT_TRUE(dialog.handled());
        EXPECT_FALSE(context->currentOperation);
        EXPECT_EQ(objects().size(), accept ? 2u : 1u);
    }
}

} // namespace
