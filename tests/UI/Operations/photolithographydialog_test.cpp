// The photolithography dialog: its form, masks read from image files by
// the mask image rule, what a file that does not load leaves, removing a
// mask, the previews it sends to the operation's volume, and how it fills
// itself from a stored list step.

#include "Core/Operations/PhotolithographyOperation/photolithographyoperation.h"
#include "Model/Materials/materialfactory.h"
#include "UI/Operations/photolithographydialog.h"
#include "UI/applicationcontext.h"
#include "UI/modalhelper.h"
#include "Util/iobserver.h"
#include "support/testvolumes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using Core::Operations::PhotolithographyOperation;
using TestSupport::ModalAnswer;
using Ui::Operations::PhotolithographyDialog;

// Takes the widget type without the pointer. A function that returns a value cannot use ASSERT, so
// a missing child is reported by name and null is returned; callers use the result unchecked.
template <typename Widget> Widget* child(QDialog& dialog, const char* name)
{
    Widget* found = dialog.findChild<Widget*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A 3 x 2 white image with a black pixel at its top-right corner (image
// column 2, row 0): mask (2, 1), the only set bit, 2 * 2 + 1 = 5.
const std::vector<bool> cornerBits = {false, false, false, false, false, true};

// Supplies a real image file, a path with no file behind it and a way to answer warnings. Each
// test builds its own dialog, since some need an operation and others pass null.
class PhotolithographyDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can rely
        // on the image being there.
        ASSERT_TRUE(folder.isValid());
        QImage image(3, 2, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the white has to be written before the single
        // black one. PNG is lossless, so both colours come back from the file exactly.
        image.fill(Qt::white);
        image.setPixelColor(2, 0, Qt::black);
        corner = folder.filePath("corner.png");
        ASSERT_TRUE(image.save(corner));
        missing = folder.filePath("missing.png");
    }

    // Clicks the button and answers the warning it shows; returns the text.
    QString warningAfter(QPushButton* button)
    {
        QString text;
        // Starts at a value other than Warning, so the icon check also fails if no box was
        // answered.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalAnswer answer([&](QWidget* widget) {
            QMessageBox* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            text = box->text();
            icon = box->icon();
            box->accept();
        });
        // Blocks while the warning is open, so the answer above has to exist first and fills in
        // the text and the icon before this returns.
        button->click();
        EXPECT_TRUE(answer.handled());
        EXPECT_EQ(icon, QMessageBox::Warning);
        return text;
    }

    QTemporaryDir folder;
    QString corner;
    QString missing;
};

TEST_F(PhotolithographyDialogTest, Form)
{
    // With a null operation there is no volume to preview on, yet the form, the masks and the film
    // choice still work.
    PhotolithographyDialog dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Photolithography Options");
    EXPECT_EQ(dialog.size(), QSize(370, 360));
    EXPECT_EQ(dialog.minimumSize(), QSize(370, 360));
    // Minimum and maximum both equal the size, so the dialog cannot be resized.
    EXPECT_EQ(dialog.maximumSize(), QSize(370, 360));
    for (const char* name :
         {"btnApplyTopMask", "btnRemoveTopMask", "btnApplyBottomMask", "btnRemoveBottomMask"})
        EXPECT_NE(dialog.findChild<QPushButton*>(name), nullptr) << name;
    EXPECT_EQ(child<QToolButton>(dialog, "tbtTopMask")->text(), "...");
    EXPECT_EQ(child<QToolButton>(dialog, "tbtBottomMask")->text(), "...");
    EXPECT_TRUE(dialog.getTopMask().empty());
    EXPECT_EQ(dialog.getTopMaskWidth() + dialog.getTopMaskHeight(), 0);
    EXPECT_TRUE(dialog.getBottomMask().empty());
    EXPECT_EQ(dialog.getBottomMaskFile(), QString());

    dialog.fillFilmCombo(Model::Materials::MaterialFactory::getInstance()->getMaterials());
    QComboBox* films = child<QComboBox>(dialog, "cbxFilm");
    // The film is looked up by its stored material id, not by position or label, so the combo must
    // be filled first. For an unknown id findData gives -1, nothing is selected and the checks
    // below fail.
    films->setCurrentIndex(films->findData(QVariant(12u)));
    EXPECT_EQ(dialog.getMaterialId(), 12u);
    EXPECT_EQ(dialog.getParameters().material, 12);
}

TEST_F(PhotolithographyDialogTest, AFileThatDoesNotLoadKeepsTheMaskAndItsFileName)
{
    PhotolithographyDialog dialog(nullptr, nullptr);
    QLineEdit* top = child<QLineEdit>(dialog, "lieTopMask");
    top->setText(corner);
    // Typing a name loads nothing by itself; the button reads the file. From then on the dialog
    // keeps the applied name apart from the line edit, and the rest of the test rests on that
    // difference.
    child<QPushButton>(dialog, "btnApplyTopMask")->click();
    EXPECT_EQ(dialog.getTopMask(), cornerBits);
    EXPECT_EQ(dialog.getTopMaskWidth(), 3);
    EXPECT_EQ(dialog.getTopMaskHeight(), 2);
    EXPECT_EQ(dialog.getTopMaskFile(), corner);

    // A missing file, then an empty line: the warning, and the corner mask
    // with its file name stays.
    for (const QString& name : {missing, QString()}) {
        SCOPED_TRACE(name.toStdString());
        top->setText(name);
        const QString text = warningAfter(child<QPushButton>(dialog, "btnApplyTopMask"));
        // The fixed text is 109 characters long, so the size check below demands at least two more
        // for the reason.
        EXPECT_TRUE(text.startsWith("Top Mask file not found!<br/>Please verify the filename is "
                                    "correct and you have the correct permissions.<br/>"))
            << text.toStdString();
        // The reason follows the fixed text.
        EXPECT_GT(text.size(), 110);
        EXPECT_EQ(dialog.getTopMask(), cornerBits);
        EXPECT_EQ(dialog.getTopMaskWidth(), 3);
        EXPECT_EQ(dialog.getTopMaskFile(), corner);
    }

    child<QLineEdit>(dialog, "lieBottomMask")->setText(missing);
    const QString text = warningAfter(child<QPushButton>(dialog, "btnApplyBottomMask"));
    EXPECT_TRUE(text.startsWith("Bottom mask not found error!<br/>Please verify if the filename "
                                "is correct and you have the correct permissions."))
        << text.toStdString();
    // No bottom mask had been applied before, so the failed load leaves both the mask and its file
    // name empty.
    EXPECT_TRUE(dialog.getBottomMask().empty());
    EXPECT_EQ(dialog.getBottomMaskFile(), QString());

    // Remove empties the mask; the line edit and the applied name stay.
    top->setText(corner);
    child<QPushButton>(dialog, "btnRemoveTopMask")->click();
    EXPECT_TRUE(dialog.getTopMask().empty());
    EXPECT_EQ(dialog.getTopMaskWidth() + dialog.getTopMaskHeight(), 0);
    EXPECT_EQ(top->text(), corner);
    EXPECT_EQ(dialog.getTopMaskFile(), corner);
    EXPECT_TRUE(dialog.getParameters().topMask.isEmpty());
}

TEST_F(PhotolithographyDialogTest, LoadParametersReadsTheMaskFilesAgain)
{
    PhotolithographyDialog ignored(nullptr, nullptr);
    // A width of 0 marks the step as having no top mask. The file name is then ignored although
    // the file exists, and the line edit stays empty as well.
    ignored.loadParameters({{"Top Mask File", corner}, {"Top Mask Width", 0u}});
    EXPECT_TRUE(ignored.getTopMask().empty());
    EXPECT_EQ(child<QLineEdit>(ignored, "lieTopMask")->text(), QString());

    PhotolithographyDialog loaded(nullptr, nullptr);
    // The combo has to be filled before the parameters are loaded, or there would be no entry for
    // the material id to select.
    loaded.fillFilmCombo(Model::Materials::MaterialFactory::getInstance()->getMaterials());
    loaded.loadParameters({{"Bottom Mask File", corner},
                           {"Bottom Mask Width", 3u},
                           {"Material_Id", 11u},
                           {"Material", "Si"}});
    EXPECT_EQ(child<QLineEdit>(loaded, "lieBottomMask")->text(), corner);
    // The step carries no pixels and no height, so the bits and the height of 2 checked below can
    // only come from reading the image again.
    EXPECT_EQ(loaded.getBottomMask(), cornerBits);
    EXPECT_EQ(loaded.getBottomMaskFile(), corner);
    EXPECT_TRUE(loaded.getTopMask().empty());
    EXPECT_EQ(loaded.getMaterialId(), 11u);
    const auto parameters = loaded.getParameters();
    EXPECT_EQ(parameters.bottomMask.bits, cornerBits);
    EXPECT_EQ(parameters.bottomMask.width, 3);
    EXPECT_EQ(parameters.bottomMask.height, 2);
}

// Runs a check while the operation, started on the document's only
// volume, shows its options dialog.
class DuringDialog : public Util::IObserver
{
public:
    // The callable runs synchronously inside notify(). The test's lambda captures locals by
    // reference, so the observer must not be notified after they are gone.
    explicit DuringDialog(std::function<void()> check) : check(std::move(check)) {}
    void notify() override { check(); }

private:
    std::function<void()> check;
};

TEST_F(PhotolithographyDialogTest, AppliedAndRemovedMasksShowOnTheVolumeAtOnce)
{
    ApplicationContext context;
    // The volume is empty, and its 3 x 2 footprint matches the corner image. release() hands the
    // only ownership to the shared pointer, which the document then shares.
    boost::shared_ptr<Model::Automaton::TotalVolume> volume(
        TestSupport::makeVolume(3, 2, 4, [](unsigned, unsigned, unsigned) {
            return 0u;
        }).release());
    context.getDocument()->addObject(volume);
    boost::shared_ptr<PhotolithographyOperation> operation(new PhotolithographyOperation(&context));
    // Set by hand, since the operation is not started through the context's activation here. The
    // check at the end that it was cleared needs it to be set.
    context.currentOperation = operation;
    bool checked = false;
    // The observer must be attached before start(), which notifies it at the point where the
    // options dialog would be shown. The dialog built inside is a local and is gone when start()
    // continues.
    operation->setObserver(boost::shared_ptr<Util::IObserver>(new DuringDialog([&]() {
        PhotolithographyDialog dialog(nullptr, operation.get());
        child<QLineEdit>(dialog, "lieBottomMask")->setText(corner);
        // Apply alone already changes the volume; the dialog is neither shown nor accepted here.
        child<QPushButton>(dialog, "btnApplyBottomMask")->click();
        int width = 0, height = 0;
        volume->getBottomMaskSize(width, height);
        EXPECT_EQ(volume->getBottomMask(), cornerBits);
        EXPECT_EQ(width, 3);
        EXPECT_EQ(height, 2);
        EXPECT_TRUE(volume->getTopMask().empty());

        child<QPushButton>(dialog, "btnRemoveBottomMask")->click();
        // width and height still hold 3 and 2 from the first call, so a sum of 0 proves that the
        // removed mask's size was written back.
        volume->getBottomMaskSize(width, height);
        EXPECT_TRUE(volume->getBottomMask().empty());
        EXPECT_EQ(width + height, 0);

        child<QLineEdit>(dialog, "lieTopMask")->setText(corner);
        child<QPushButton>(dialog, "btnApplyTopMask")->click();
        EXPECT_EQ(volume->getTopMask(), cornerBits);
        // Reached only after the checks above, so the test cannot pass without the observer having
        // been called.
        checked = true;
    })));
    operation->start();
    EXPECT_TRUE(checked);
    // No parameters were handed over, so the step cancels; the preview it
    // showed stays on the volume.
    EXPECT_FALSE(context.currentOperation);
    // The top mask was applied last and not removed, so it is the one that must outlive both the
    // dialog and the cancelled operation.
    EXPECT_EQ(volume->getTopMask(), cornerBits);
}

} // namespace
