/*
 * Checks the materials table model, its colour delegate and the dialog around them, at two levels.
 * The table tests build a model from the shared catalogue and call it directly, while the dialog
 * tests open the dialog from the main window's menu and work it with mouse and keys. Both kinds
 * use the one MaterialFactory instance, so their fixtures put the default materials back before a
 * test begins. Edits live in the model's own copy and reach the catalogue and its file only when
 * the dialog is accepted, so tests compare the model, the catalogue and the file separately.
 */
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/document.h"
#include "UI/coloritemdelegate.h"
#include "UI/glwidget.h"
#include "UI/mainwindowfixture.h"
#include "UI/managematerialsdialog.h"
#include "UI/materialtableviewitem.h"
#include "UI/modalhelper.h"
#include "support/testfiles.h"
#include "support/testhome.h"

#include <GL/gl.h>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/resource.h>
#include <vector>

namespace {

using Model::Materials::Material;
using Model::Materials::MaterialFactory;
using TestSupport::ModalAnswer;

// One instance serves the whole process, so what one test stores stays visible to the next until
// the defaults are loaded again.
boost::shared_ptr<MaterialFactory> catalogue()
{
    return MaterialFactory::getInstance();
}

QString catalogueFile()
{
    return TestSupport::catalogueFolder() + "/materials.xml";
}

// Every field of two material lists, colours in whole 1/255 steps (the
// catalogue file stores them so).
void expectSameMaterials(const std::vector<Material>& actual, const std::vector<Material>& expected)
{
    // Stops here on a size mismatch, before the loop could index past the end of the shorter list.
    // It returns only from this helper; the calling test runs on, marked as failed.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].getId());
        EXPECT_EQ(actual[i].getId(), expected[i].getId());
        EXPECT_EQ(actual[i].getName(), expected[i].getName());
        EXPECT_EQ(actual[i].getDensity(), expected[i].getDensity());
        EXPECT_EQ(actual[i].getYoungModulus(), expected[i].getYoungModulus());
        EXPECT_EQ(actual[i].getPoissonRatio(), expected[i].getPoissonRatio());
        // The cast cuts off the fraction: 0.5 gives 127.5 and so 127, which lets a colour that
        // lost its fraction in the file still match.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(int(actual[i].getColor()[k] * 255), int(expected[i].getColor()[k] * 255));
    }
}

class MaterialTableTest : public testing::Test
{
protected:
    // Runs before the test body, so a model built there starts from the defaults whatever an
    // earlier test left in the shared catalogue.
    MaterialTableTest() { catalogue()->loadDefaultMaterials(); }
};

TEST_F(MaterialTableTest, ListsTheCatalogueInAscendingIdWithRowsNumberedFromOne)
{
    Ui::MaterialTableViewItem model;
    const std::vector<Material> materials = catalogue()->getMaterials();
    // Fatal because the loop below uses the row number as an index into the catalogue's list.
    ASSERT_EQ(model.rowCount(), 15);
    EXPECT_EQ(model.columnCount(), 6);
    for (int row = 0; row < model.rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(model.data(model.index(row, 0)).toUInt(), unsigned(materials[row].getId()));
        EXPECT_EQ(model.data(model.index(row, 1)).toString(), materials[row].getName());
        EXPECT_EQ(model.headerData(row, Qt::Vertical).toString(), QString::number(row + 1));
    }
    // Si is 0.5, 0.5, 0.5, 1: int(0.5 * 255) = 127. Au (row 7, id 9) is
    // 0.5, 1, 0.5, 1.
    EXPECT_EQ(model.data(model.index(0, 2)).value<QColor>(), QColor(127, 127, 127, 255));
    EXPECT_EQ(model.data(model.index(7, 2)).value<QColor>(), QColor(127, 255, 127, 255));
    EXPECT_FLOAT_EQ(model.data(model.index(0, 3)).toFloat(), 2329.0f);
    EXPECT_FLOAT_EQ(model.data(model.index(0, 4)).toFloat(), 1.88e11f);
    EXPECT_FLOAT_EQ(model.data(model.index(0, 5)).toFloat(), 0.28f);
    // An editor opens on the value it edits; constants as exact text.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toString(), "Si");
    EXPECT_EQ(model.data(model.index(0, 4), Qt::EditRole).toString(), "1.88e+11");

    const char* headers[] = {"Material Id",   "Material Name", "Color",   "Density",
                             "Young Modulus", "Poisson Ratio", "Column 6"};
    // Section 6 lies one past the last column, 5, and gets the generic name made from its number.
    for (int section = 0; section < 7; ++section)
        EXPECT_EQ(model.headerData(section, Qt::Horizontal).toString(), headers[section]);
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    // Three requests without an answer: a role the cell does not serve, an index that points
    // nowhere, and row 15 when the last row is 14. Each gives an invalid QVariant.
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::DecorationRole).isValid());
    EXPECT_FALSE(model.data(QModelIndex()).isValid());
    EXPECT_FALSE(model.data(model.index(15, 0)).isValid());
}

TEST_F(MaterialTableTest, ColoursAlwaysAndNamesAndConstantsOfAddedMaterialsAreEditable)
{
    Ui::MaterialTableViewItem model;
    ASSERT_TRUE(model.insertRows(0, 1));
    // The new material is the last row although row 0 was asked for: 15 defaults and one more make
    // 16 rows, so this is 15.
    const int added = model.rowCount() - 1;
    const struct
    {
        int row;
        int column;
        bool editable;
    } cells[] = {
        {0, 0, false},    {0, 1, false},    {0, 2, true},      {0, 3, false},
        {0, 4, false},    {0, 5, false},    {added, 0, false}, {added, 1, true},
        {added, 2, true}, {added, 3, true}, {added, 4, true},  {added, 5, true},
    };
    for (const auto& cell : cells) {
        SCOPED_TRACE(testing::Message() << "row " << cell.row << " column " << cell.column);
        // The flags are turned into a plain bool so that they can be compared with the expected
        // value.
        EXPECT_EQ(bool(model.flags(model.index(cell.row, cell.column)) & Qt::ItemIsEditable),
                  cell.editable);
        // Locked cells stay enabled too; only the editable flag tells them from the others.
        EXPECT_TRUE(model.flags(model.index(cell.row, cell.column)) & Qt::ItemIsEnabled);
    }
}

TEST_F(MaterialTableTest, SetDataTakesTheEditRoleAndValuesOfTheRightKind)
{
    Ui::MaterialTableViewItem model;
    model.insertRows(0, 1);
    const int added = model.rowCount() - 1;
    // Created after the row was added, so it counts only what the setData calls below emit.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Three refusals: a role other than the edit role, the id of a built-in material, and a row
    // past the end. A refused call must return false, emit nothing and leave the materials as they
    // were.
    EXPECT_FALSE(model.setData(model.index(added, 1), "Brass", Qt::DisplayRole));
    EXPECT_FALSE(model.setData(model.index(0, 0), 77u));
    EXPECT_FALSE(model.setData(model.index(added + 1, 1), "Brass"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.getMaterials()[added].getName(), "New Material");
    EXPECT_EQ(model.getMaterials()[0].getId(), 1);

    // With no role given, setData uses the edit role.
    ASSERT_TRUE(model.setData(model.index(added, 1), "Brass"));
    EXPECT_EQ(model.getMaterials()[added].getName(), "Brass");
    ASSERT_EQ(changed.count(), 1);
    // The signal's first two arguments are the top left and bottom right of the changed area; for
    // one cell they are the same index.
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(added, 1));
    EXPECT_EQ(changed[0][1].toModelIndex(), model.index(added, 1));

    // 255, 0, 51, 102 are 1, 0, 0.2, 0.4 of a full channel.
    ASSERT_TRUE(model.setData(model.index(0, 2), QColor(255, 0, 51, 102)));
    const float* rgba = model.getMaterials()[0].getColor();
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    EXPECT_FLOAT_EQ(rgba[1], 0.0f);
    EXPECT_FLOAT_EQ(rgba[2], 0.2f);
    EXPECT_FLOAT_EQ(rgba[3], 0.4f);
    // A colour name is converted.
    ASSERT_TRUE(model.setData(model.index(0, 2), QString("#00ff00")));
    EXPECT_EQ(model.data(model.index(0, 2)).value<QColor>(), QColor(0, 255, 0, 255));

    // The entries build on each other, so their order matters. Each holds all three constants as
    // they stand after its step: the second still expects the density 8500 set by the first, and
    // the two refused texts at the end expect everything kept.
    const struct
    {
        int column;
        QVariant value;
        bool taken;
        float density, youngModulus, poissonRatio;
    } constants[] = {
        {3, QString("8500"), true, 8500, 1, 1},
        {4, QString("1.1e11"), true, 8500, 1.1e11f, 1},
        {5, 0.33, true, 8500, 1.1e11f, 0.33f},
        {3, QString("heavy"), false, 8500, 1.1e11f, 0.33f},
        {5, QString(""), false, 8500, 1.1e11f, 0.33f},
    };
    for (const auto& c : constants) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(model.setData(model.index(added, c.column), c.value), c.taken);
        const Material& material = model.getMaterials()[added];
        EXPECT_FLOAT_EQ(material.getDensity(), c.density);
        EXPECT_FLOAT_EQ(material.getYoungModulus(), c.youngModulus);
        EXPECT_FLOAT_EQ(material.getPoissonRatio(), c.poissonRatio);
    }
    // Green of material 1 was set to full in the model above, yet the catalogue still has 0.5, so
    // the model edits a copy. The exact comparison works because 0.5 has no rounding error in
    // binary.
    EXPECT_TRUE(catalogue()->getMaterial(1).getColor()[1] == 0.5f) << "the catalogue is untouched";
}

TEST_F(MaterialTableTest, AddedRowsAreAnnouncedAtTheEndWithIdsFreeEverywhere)
{
    Ui::MaterialTableViewItem model;
    // Attached before the first insertion, it checks the model's consistency as its signals arrive
    // and aborts the program on a violation.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy announced(&model, &QAbstractItemModel::rowsAboutToBeInserted);

    // The button asks for row 0; the material goes to the end and is
    // announced there.
    ASSERT_TRUE(model.insertRows(0, 1));
    // Argument 0 of the signal is the parent, 1 the first new row and 2 the last. With rows 0 to
    // 14 present, a single new row is announced as 15 to 15.
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced[0][1].toInt(), 15);
    EXPECT_EQ(announced[0][2].toInt(), 15);
    const Material added = model.getMaterials()[15];
    EXPECT_EQ(added.getName(), "New Material");
    EXPECT_EQ(model.data(model.index(15, 1)).toString(), "New Material");
    EXPECT_EQ(added.getDensity(), 1.0f);
    EXPECT_EQ(added.getYoungModulus(), 1.0f);
    EXPECT_EQ(added.getPoissonRatio(), 1.0f);
    EXPECT_EQ(model.data(model.index(15, 2)).value<QColor>(), QColor(127, 127, 127, 255));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Si") << "row 0 is still Si";

    // A thousand draws from 30767 ids would all but surely repeat one if
    // only the catalogue were asked.
    ASSERT_TRUE(model.insertRows(0, 1000));
    // Sixteen rows exist by now, so a thousand more run from 16 to 16 + 1000 - 1 = 1015.
    EXPECT_EQ(announced[1][1].toInt(), 16);
    EXPECT_EQ(announced[1][2].toInt(), 1015);
    // A set drops duplicates, so its final size of 1 + 1000 = 1001 proves the ids distinct. With
    // 1001 independent draws from 30767 values, about 1001 * 1000 / 2 / 30767, or 16, pairs would
    // be expected to clash.
    std::set<int> ids;
    for (std::size_t row = 15; row < model.getMaterials().size(); ++row) {
        const int id = model.getMaterials()[row].getId();
        EXPECT_GE(id, 2000);
        EXPECT_LE(id, 32766);
        // An id the catalogue does not know comes back as a material with id 0, so this shows that
        // the new id is free there.
        EXPECT_EQ(catalogue()->getMaterial(unsigned(id)).getId(), 0);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 1001u);

    // Asking for zero rows is refused, and so is adding or removing columns; the column count
    // stays at six.
    EXPECT_FALSE(model.insertRows(0, 0));
    EXPECT_FALSE(model.insertColumns(0, 1));
    EXPECT_FALSE(model.removeColumns(0, 1));
    EXPECT_EQ(model.columnCount(), 6);
}

TEST_F(MaterialTableTest, DelegateEditsWithAColourDialogStartingAtTheCellsColour)
{
    Ui::MaterialTableViewItem model;
    Ui::ColorItemDelegate delegate;
    QWidget parent;
    // Called directly, as a view would do when an edit starts. The colour cell of row 7 must give
    // a colour dialog that is a child of the given parent.
    QWidget* editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(7, 2));
    auto* dialog = qobject_cast<QColorDialog*>(editor);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &parent);
    EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_EQ(dialog->currentColor(), QColor(127, 255, 127, 255));

    dialog->setCurrentColor(QColor(10, 20, 30, 40));
    // Takes the dialog's current colour, alpha included, into the model; the dialog has been
    // neither shown nor accepted here.
    delegate.setModelData(dialog, &model, model.index(7, 2));
    EXPECT_EQ(model.data(model.index(7, 2)).value<QColor>(), QColor(10, 20, 30, 40));
    // A deleted child leaves its parent's list, so the parent's destructor does not delete the
    // editor a second time.
    delete editor;
}

// The dialog through the Materials menu, driven with mouse and keys.
class ManageMaterialsTest : public TestSupport::MainWindowFixture
{
protected:
    // An assertion that fails in the base SetUp returns only from that function, so the failure
    // has to be asked for before going on.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Catalogue and file are brought into step here, in this order, and the bytes are read
        // afterwards as the reference for tests that expect an unchanged file.
        catalogue()->loadDefaultMaterials();
        catalogue()->saveMaterials();
        savedBytes = TestSupport::readFile(catalogueFile());
        // With an empty reference, a later comparison could pass just because the file cannot be
        // read.
        ASSERT_FALSE(savedBytes.isEmpty());
    }
    // Resets only the catalogue in memory. The file may keep what the test wrote, since the next
    // SetUp writes it anew. The base version must be called as well, because it deletes the
    // window.
    void TearDown() override
    {
        catalogue()->loadDefaultMaterials();
        MainWindowFixture::TearDown();
    }

    // Opens the dialog from its menu action and hands it to the test.
    void runDialog(const std::function<void(QWidget*)>& handler)
    {
        // Must be in place before the action is triggered: the dialog is modal, so trigger() comes
        // back only after the handler has closed it. Results in the catalogue can therefore be
        // checked as soon as this method returns.
        ModalAnswer answer(handler);
        window->findChild<QAction*>("actionManage_Materials")->trigger();
        ASSERT_TRUE(answer.handled());
    }

    static QTableView* table(QWidget* dialog)
    {
        return dialog->findChild<QTableView*>("tvwMaterials");
    }

    static void doubleClick(QTableView* view, int row, int column)
    {
        const QModelIndex index = view->model()->index(row, column);
        // The mouse events go to a point in the viewport, so the cell has to be scrolled into view
        // before its rectangle is taken.
        view->scrollTo(index);
        // A double click is a click followed by a second press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(index).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                           view->visualRect(index).center());
    }

    // Types a new value into a text cell and presses Return.
    static void typeInto(QTableView* view, int row, int column, const QString& text)
    {
        doubleClick(view, row, column);
        // The double click gives the keyboard focus to the cell's editor. For a cell that cannot
        // be edited there is none, and the cast gives null.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "no editor at row " << row << " column " << column;
        // Selects the old text so that the typed characters replace it; Return then commits the
        // value to the model.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // Picks a colour in the cell's colour dialog and presses its OK.
    static void pickColour(QWidget* dialog, int row, const QColor& color)
    {
        doubleClick(table(dialog), row, 2);
        // The editor sits somewhere below the dialog, and findChild searches all levels of
        // descendants.
        auto* picker = dialog->findChild<QColorDialog*>();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(picker, 60000));
        picker->setCurrentColor(color);
        // The button is looked up inside the picker, since the materials dialog has a button box
        // of its own.
        QPushButton* ok = picker->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_FALSE(picker->isVisible());
    }

    static void press(QWidget* dialog, QDialogButtonBox::StandardButton which)
    {
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(which),
                          Qt::LeftButton);
    }

    // Adds a row, names it Brass with density 8500, and turns Si red.
    void editAsAUser(QWidget* dialog, int* addedId)
    {
        // The steps use fatal assertions, which need a void function, so the new material's id
        // goes back through the pointer. The id is drawn at run time and cannot be a constant in
        // the tests.
        QTableView* view = table(dialog);
        ASSERT_NE(view, nullptr);
        // Typing depends on keyboard focus, which needs the dialog to be the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, 60000));
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnAddMaterial"), Qt::LeftButton);
        ASSERT_EQ(view->model()->rowCount(), 16);
        EXPECT_EQ(view->model()->index(15, 1).data().toString(), "New Material");
        *addedId = int(view->model()->index(15, 0).data().toUInt());

        typeInto(view, 15, 1, "Brass");
        typeInto(view, 15, 3, "8500");
        // A built-in name does not open an editor.
        doubleClick(view, 0, 1);
        // The double click left no line edit in focus, which shows that the name of material 1
        // stayed locked.
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
        pickColour(dialog, 0, QColor(255, 0, 0, 255));

        EXPECT_EQ(view->model()->index(15, 1).data().toString(), "Brass");
        EXPECT_FLOAT_EQ(view->model()->index(15, 3).data().toFloat(), 8500.0f);
        EXPECT_EQ(view->model()->index(0, 2).data().value<QColor>(), QColor(255, 0, 0, 255));
    }

    Ui::GLWidget* view() const { return qobject_cast<Ui::GLWidget*>(window->centralWidget()); }

    // Pixels of the view's last frame that are clearly red, once the repaint
    // a notification asked for is drawn.
    int redPixels() const
    {
        // Delivers what is already posted and then handles the remaining events, so that a pending
        // repaint is done before the frame is read.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Choosing the read buffer acts on the current OpenGL context, so it is done only when the
        // view's context could be made current.
        if (view()->makeViewCurrent())
            glReadBuffer(GL_BACK);
        const QImage image = view()->grabFrameBuffer(false);
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                // Adds 1 for a pixel that passes all three tests. Grey 127, 127, 127 fails because
                // 127 is not above 381, while a shaded red such as 90, 0, 0 still counts.
                red += c.red() > 60 && c.red() > 3 * c.green() && c.red() > 3 * c.blue();
            }
        return red;
    }

    // The catalogue file as SetUp left it, to compare with after a cancelled dialog or a failed
    // write.
    QByteArray savedBytes;
};

TEST_F(ManageMaterialsTest, OkStoresTheEditsWritesTheFileAndRedrawsInTheNewColour)
{
    // The axis is hidden so that nothing red in it can be counted as part of the block.
    window->findChild<QAction*>("actionShow_Axis")->setChecked(false);
    // A block of 20 * 20 * 20 = 8000 cells, each holding material id 1, which is Si, the material
    // the dialog turns red.
    boost::shared_ptr<Model::Automaton::TotalVolume> silicon(new Model::Automaton::TotalVolume(
        20, 20, 20, 1, 1, 1, Util::Vector3D(-10, -10, -10), std::vector<unsigned>(8000, 1)));
    silicon->getPainter()->update();
    context->getDocument()->addObject(silicon);
    context->notifyUpdate(context->getUpdateObservers());
    // This zero is the baseline: red pixels counted at the end can then only come from the new
    // colour.
    ASSERT_EQ(redPixels(), 0) << "silicon is grey";

    int addedId = 0;
    runDialog([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Manage Materials");
        EXPECT_EQ(dialog->size(), QSize(1038, 636));
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        ASSERT_EQ(table(dialog)->model()->rowCount(), 15);
        editAsAUser(dialog, &addedId);
        press(dialog, QDialogButtonBox::Ok);
    });

    // The dialog is closed by now, so the edits must have reached the shared catalogue, found
    // under the id that was read from the table.
    const Material brass = catalogue()->getMaterial(unsigned(addedId));
    EXPECT_EQ(brass.getName(), "Brass");
    EXPECT_EQ(brass.getDensity(), 8500.0f);
    const Material si = catalogue()->getMaterial(1);
    EXPECT_EQ(si.getColor()[0], 1.0f);
    EXPECT_EQ(si.getColor()[1], 0.0f);
    EXPECT_EQ(catalogue()->getMaterials().size(), 16u);

    // The file reads back as the catalogue now stands.
    MaterialFactory reread(QDir::homePath());
    // This factory is separate from the shared instance, so the comparison uses what was read from
    // disk and not the materials in memory.
    ASSERT_TRUE(reread.loadMaterials());
    expectSameMaterials(reread.getMaterials(), catalogue()->getMaterials());

    EXPECT_GT(redPixels(), 200) << "the view shows silicon in its new colour";
}

TEST_F(ManageMaterialsTest, CancelLeavesCatalogueAndFileAsTheyWere)
{
    // A copy taken before the dialog opens, so it cannot follow changes in the catalogue.
    const std::vector<Material> before = catalogue()->getMaterials();
    runDialog([&](QWidget* dialog) {
        int addedId = 0;
        editAsAUser(dialog, &addedId);
        press(dialog, QDialogButtonBox::Cancel);
    });
    // Memory and disk are checked separately, because either could be changed without the other.
    expectSameMaterials(catalogue()->getMaterials(), before);
    EXPECT_EQ(TestSupport::readFile(catalogueFile()), savedBytes);
}

TEST_F(ManageMaterialsTest, ColourDialogCancelledChangesNoCell)
{
    runDialog([&](QWidget* dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, 60000));
        doubleClick(table(dialog), 0, 2);
        auto* picker = dialog->findChild<QColorDialog*>();
        ASSERT_NE(picker, nullptr);
        picker->setCurrentColor(QColor(0, 0, 255));
        QTest::mouseClick(picker->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
        EXPECT_EQ(table(dialog)->model()->index(0, 2).data().value<QColor>(),
                  QColor(127, 127, 127, 255));
        // The outer dialog is accepted on purpose: had the cancelled blue reached the model, it
        // would now be stored in the catalogue.
        press(dialog, QDialogButtonBox::Ok);
    });
    // Exactly 0.5, not 127 / 255 or about 0.498: a cell that was not edited keeps its value and is
    // not rounded through a QColor.
    EXPECT_EQ(catalogue()->getMaterial(1).getColor()[2], 0.5f);
}

// A write that breaks off (here at a file size limit) leaves the old file
// whole: the catalogue is written aside and only then put in its place.
TEST_F(ManageMaterialsTest, FailedWriteLeavesTheOldFileWhole)
{
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the program can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    runDialog([&](QWidget* dialog) {
        int addedId = 0;
        editAsAUser(dialog, &addedId);
        press(dialog, QDialogButtonBox::Ok);
    });
    // The limit holds for the whole process, so it is lifted before anything else is written.
    // Assertions inside runDialog return only from there, so this line is reached even when they
    // fail.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);

    EXPECT_EQ(TestSupport::readFile(catalogueFile()), savedBytes);
    // The pattern also matches names that continue after .xml, and hidden files are included, so a
    // leftover temporary file of such a name would show up in the list.
    EXPECT_EQ(QDir(TestSupport::catalogueFolder())
                  .entryList(QStringList{"materials.xml*"}, QDir::Files | QDir::Hidden),
              QStringList{"materials.xml"})
        << "no partial file is left behind";
}

} // namespace
