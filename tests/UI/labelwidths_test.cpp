// The dialogs placed without layouts must show every label whole at the
// default font: each label is at least as wide and high as its text, stays
// inside its dialog and covers no other widget; check boxes get the width
// their text asks for too.

#include "UI/Operations/anisotropicdepositiondialog.h"
#include "UI/Operations/anisotropicetchingdialog.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/Operations/cutcellvolumedialog.h"
#include "UI/Operations/electrodepositiondialog.h"
#include "UI/Operations/ionimplantationoptionsdialog.h"
#include "UI/Operations/maskedcutoptionsdialog.h"
#include "UI/Operations/pvdoptionsdialog.h"
#include "UI/Operations/simpleoxidationoptionsdialog.h"
#include "UI/changecolorsdialog.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The dialogs stay hidden and keep the geometry their construction gave them, so a size can be
// compared with the font metrics at once. The traces add the dialog's title and the widget's
// object name to a failure.
TEST(LabelWidths, EveryLabelShowsItsWholeText)
{
    const struct
    {
        const char* name;
        // The constructors take different arguments, so a row holds a function that builds its
        // dialog when the loop reaches it; the caller owns the result.
        std::function<QDialog*()> make;
    } dialogs[] = {
        {"Create Substrate", [] { return new Ui::Operations::CreateSubstrateDialog(nullptr); }},
        {"Electroplating", [] { return new Ui::Operations::ElectrodepositionDialog(nullptr); }},
        {"Window Colors", [] { return new Ui::Input::ChangeColorsDialog(nullptr); }},
        {"Anisotropic Deposition",
         [] { return new Ui::Operations::AnisotropicDepositionDialog(nullptr, 16); }},
        {"PVD", [] { return new Ui::Operations::PVDOptionsDialog(nullptr, 4); }},
        {"Anisotropic Etching",
         [] { return new Ui::Operations::AnisotropicEtchingDialog(nullptr, 17); }},
        {"Ion Implantation",
         [] { return new Ui::Operations::IonImplantationOptionsDialog(nullptr); }},
        {"Si Oxidation", [] { return new Ui::Operations::SimpleOxidationOptionsDialog(nullptr); }},
        {"Cut Cell Volume",
         [] { return new Ui::Operations::CutCellVolumeDialog(nullptr, nullptr); }},
        {"Masked Cut", [] { return new Ui::Operations::MaskedCutOptionsDialog(nullptr, nullptr); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        // Takes over the new dialog; the labels and check boxes found below are its children and
        // are deleted with it.
        std::unique_ptr<QDialog> dialog(d.make());
        // Geometry comes from the form; showing is not needed to measure.
        const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
        // A dialog without labels would otherwise skip the loop and pass unchecked.
        ASSERT_FALSE(labels.isEmpty());
        for (QLabel* label : labels) {
            if (label->text().isEmpty())
                continue;
            SCOPED_TRACE(label->objectName().toStdString() + " \"" + label->text().toStdString() +
                         "\"");
            // The text needs its advance plus margin and frame on both sides: an advance of 80, a
            // margin of 2 and a frame of 1 ask for 80 + 4 + 2 = 86.
            const int textWidth = label->fontMetrics().horizontalAdvance(label->text()) +
                                  2 * label->margin() + label->frameWidth() * 2;
            EXPECT_GE(label->width(), textWidth);
            EXPECT_GE(label->height(), label->fontMetrics().height());
            // QRect::right() is left + width - 1, so a label at 10 that is 90 wide ends at 99 and
            // just fits a dialog 100 wide.
            EXPECT_LE(label->geometry().right(), dialog->width() - 1);
            // Direct children share the dialog's coordinates; a widget nested deeper counts from
            // its own parent and could not be compared.
            for (QWidget* other :
                 dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (other != label) {
                    EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                        << other->objectName().toStdString();
                }
            }
        }
        // The size hint covers the box as well as its text, which font metrics alone would miss.
        for (QCheckBox* check : dialog->findChildren<QCheckBox*>()) {
            SCOPED_TRACE(check->objectName().toStdString());
            EXPECT_GE(check->width(), check->sizeHint().width());
            EXPECT_LE(check->geometry().right(), dialog->width() - 1);
        }
    }
}
