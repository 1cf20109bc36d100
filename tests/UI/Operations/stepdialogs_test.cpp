// The options dialogs of isotropic deposition and etching, electroplating
// and doping: their forms, the materials they offer and how they fill
// themselves from a stored list step.

#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "UI/Operations/dopingoptionsdialog.h"
#include "UI/Operations/electrodepositiondialog.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/isotropicetchingdialog.h"

#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Model::Process::Process;
using Model::Process::ProcessFactory;
using Parameters = std::map<QString, QVariant>;
using namespace Ui::Operations;

// Gives a process of the catalogue other materials for one test.
class EditedProcess
{
public:
    // Copies the registered process into saved before the body runs, so the original is in hand
    // when the entry under the same id is replaced. Declare the object before any dialog or
    // getProcess call that should see the new list.
    EditedProcess(int id, std::list<int> materials)
        : saved(ProcessFactory::getInstance()->getProcess(static_cast<unsigned>(id)))
    {
        // Name and id are carried over, so the material list is the part that changes and a dialog
        // still finds the process under its usual id.
        ProcessFactory::getInstance()->addProcess(
            Process(saved.getName(), id, std::move(materials)));
    }
    // Puts the original back at the end of the scope, also when an ASSERT leaves the test early.
    // The factory is shared by the whole test program, so an edit left in place would change what
    // later tests read.
    ~EditedProcess() { ProcessFactory::getInstance()->addProcess(saved); }
    // A copy would write the saved process back a second time, possibly over an edit that is still
    // in use.
    EditedProcess(const EditedProcess&) = delete;
    EditedProcess& operator=(const EditedProcess&) = delete;

private:
    Process saved;
};

// Reads the item data from top to bottom, keeping order and duplicates. Data that can't be read as
// a number shows up as 0 instead of being dropped.
std::vector<unsigned> idsOf(const QComboBox* combo)
{
    std::vector<unsigned> ids;
    for (int i = 0; i < combo->count(); ++i)
        ids.push_back(combo->itemData(i).toUInt());
    return ids;
}

// Keeps the order in which the factory gives the materials; the cast to unsigned lets the result
// be compared directly with idsOf.
std::vector<unsigned> catalogueIds()
{
    std::vector<unsigned> ids;
    for (const auto& material : Model::Materials::MaterialFactory::getInstance()->getMaterials())
        ids.push_back(static_cast<unsigned>(material.getId()));
    return ids;
}

// ASSERT_NE needs a void function, so a missing widget is recorded with EXPECT_NE and returned as
// null. The test goes on, and a caller that wants to stop there has to check the pointer itself.
QComboBox* combo(QDialog& dialog, const char* name)
{
    QComboBox* found = dialog.findChild<QComboBox*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Reports a missing widget the way combo does: a recorded failure and a null result.
QDoubleSpinBox* spinBox(QDialog& dialog, const char* name)
{
    QDoubleSpinBox* found = dialog.findChild<QDoubleSpinBox*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// One dialog class as the tests see it: how to build it, its form and the
// names of its widgets.
struct DialogKind
{
    const char* formName;
    // Each call builds a fresh dialog without a Qt parent, so the unique_ptr is its sole owner and
    // no state passes from one check to the next.
    std::function<std::unique_ptr<QDialog>()> make;
    QString title;
    QSize size;
    const char* spinBoxName;
    int decimals;
    std::vector<const char*> comboNames;
    std::vector<std::pair<const char*, QString>> labels;
};

std::vector<DialogKind> dialogKinds()
{
    return {
        {"IsotropicDepositionForm",
         [] { return std::unique_ptr<QDialog>(new IsotropicDepositionDialog(nullptr, 18)); },
         "Isotropic Film Deposition",
         QSize(279, 150),
         "dblFilmThickness",
         2,
         {"cbxFilm"},
         {{"label", "Film thickness"}, {"label_2", "Material"}}},
        {"IsotropicEtchingForm",
         [] {
             // The process is looked up when make is called, not when the table is built, so a
             // dialog made during the life of an EditedProcess gets the edited list.
             return std::unique_ptr<QDialog>(new IsotropicEtchingDialog(
                 ProcessFactory::getInstance()->getProcess(10), nullptr));
         },
         "Isotropic Etching Options",
         QSize(279, 150),
         "dblEtchDepth",
         2,
         {"cbxFilm"},
         {{"label", "Etch Depth"}, {"label_2", "Material"}}},
        {"ElectrodepositionForm",
         [] { return std::unique_ptr<QDialog>(new ElectrodepositionDialog(nullptr)); },
         "Electroplating Options",
         QSize(370, 186),
         "dblFilmThickness",
         2,
         {"cbxFilm", "cbxConductingFilm"},
         {{"label", "Film thickness"},
          {"label_2", "Material"},
          {"label_3", "Conducting Material"}}},
        {"DopingOptionsBaseDialog",
         [] { return std::unique_ptr<QDialog>(new DopingOptionsDialog(nullptr)); },
         "Doping Options",
         QSize(400, 239),
         "dblDopingDepth",
         4,
         {"cbxDopedMaterial"},
         {{"label", "Doped Material"}, {"label_2", "Doping Depth"}}},
    };
}

TEST(StepDialogs, FormsCarryTheirNamesTitlesSizesAndSpinBoxSettings)
{
    for (const DialogKind& kind : dialogKinds()) {
        SCOPED_TRACE(kind.formName);
        std::unique_ptr<QDialog> dialog = kind.make();
        EXPECT_EQ(dialog->objectName(), kind.formName);
        EXPECT_EQ(dialog->windowTitle(), kind.title);
        // The dialog has not been shown at this point, so this is the size its construction left
        // it with.
        EXPECT_EQ(dialog->size(), kind.size);
        QDoubleSpinBox* spin = spinBox(*dialog, kind.spinBoxName);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->suffix(), " units");
        EXPECT_EQ(spin->decimals(), kind.decimals);
        EXPECT_EQ(spin->minimum(), 0.0);
        EXPECT_EQ(spin->maximum(), 1e9);
        // The loadParameters tests rely on this starting value: there, 10.0 means that the spin
        // box was left alone.
        EXPECT_EQ(spin->value(), 10.0);
        // The expectation inside combo is the whole check here, so the returned pointer is dropped
        // and one missing box does not hide the next.
        for (const char* name : kind.comboNames)
            combo(*dialog, name);
        for (const auto& label : kind.labels) {
            QLabel* widget = dialog->findChild<QLabel*>(label.first);
            ASSERT_NE(widget, nullptr) << label.first;
            EXPECT_EQ(widget->text(), label.second);
        }
        QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_EQ(buttons->orientation(), Qt::Horizontal);
    }
}

TEST(StepDialogs, OkAcceptsAndCancelRejects)
{
    for (const DialogKind& kind : dialogKinds()) {
        SCOPED_TRACE(kind.formName);
        for (auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
            // The result stays in a dialog once it is answered, so each button gets a new one.
            std::unique_ptr<QDialog> dialog = kind.make();
            // Without this the dialog would be invisible from the start and the visibility check
            // below would pass without any click having worked.
            dialog->show();
            // click() runs the connected slots before it returns, so the result can be read at
            // once without an event loop.
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
            // Rejected is 0, which an unanswered dialog also reports. For Cancel it is therefore
            // the visibility check that shows the click was handled.
            EXPECT_EQ(dialog->result(),
                      button == QDialogButtonBox::Ok ? QDialog::Accepted : QDialog::Rejected);
            EXPECT_FALSE(dialog->isVisible());
        }
    }
}

TEST(StepDialogs, DopingHintExplainsTheDopedMaterial)
{
    DopingOptionsDialog dialog(nullptr);
    const QString hint = "This is the doped material. Not to be confused with the materials that "
                         "will be doped. All materials in the list will be doped, plus Si.";
    // The label and the combo box are handled through their common base class, as the same hint
    // must appear on both.
    for (QWidget* widget : std::vector<QWidget*>{dialog.findChild<QLabel*>("label"),
                                                 combo(dialog, "cbxDopedMaterial")}) {
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->toolTip(), hint);
        EXPECT_EQ(widget->statusTip(), hint);
        EXPECT_EQ(widget->whatsThis(), hint);
    }
}

TEST(StepDialogs, EtchingTitleFollowsTheProcessName)
{
    // This process is passed in directly and not added to the catalogue: the title is its name
    // plus " Options", and its single material fills the list.
    IsotropicEtchingDialog dialog(Process("Oxide Etch", 77, {3}), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Oxide Etch Options");
    EXPECT_EQ(idsOf(combo(dialog, "cbxFilm")), (std::vector<unsigned>{3}));
}

TEST(StepDialogs, MaterialListsFollowTheirProcessInListOrderSkippingUnknownIds)
{
    // 4242 and 777 are no materials of the catalogue.
    EditedProcess deposition(18, {9, 4242, 3, 1, 3});
    // Processes 3 and 18 get different lists, which shows that the deposition dialog follows the
    // id it is given.
    EditedProcess cvd(3, {16, 5});
    EditedProcess etching(10, {13, 777, 1});
    EditedProcess doping(13, {16, 3, 1, 777, 14, 15});

    IsotropicDepositionDialog isotropic(nullptr, 18);
    // From 9, 4242, 3, 1, 3 only 4242 drops out. The second 3 stays and nothing is sorted.
    EXPECT_EQ(idsOf(combo(isotropic, "cbxFilm")), (std::vector<unsigned>{9, 3, 1, 3}));
    IsotropicDepositionDialog chemical(nullptr, 3);
    EXPECT_EQ(idsOf(combo(chemical, "cbxFilm")), (std::vector<unsigned>{16, 5}));
    // The etching dialog receives the process itself, so it has to be fetched after the edit
    // above.
    IsotropicEtchingDialog etch(ProcessFactory::getInstance()->getProcess(10), nullptr);
    EXPECT_EQ(idsOf(combo(etch, "cbxFilm")), (std::vector<unsigned>{13, 1}));
    // Doping leaves out silicon and poly-Si even where the process lists them.
    DopingOptionsDialog dope(nullptr);
    // Of 16, 3, 1, 777, 14, 15 the ids 16 and 1 fall to the silicon rule and 777 to the catalogue
    // lookup, which leaves 3, 14, 15.
    EXPECT_EQ(idsOf(combo(dope, "cbxDopedMaterial")), (std::vector<unsigned>{3, 14, 15}));
    // Electroplating offers the whole catalogue in ascending id, twice.
    ElectrodepositionDialog plating(nullptr);
    EXPECT_EQ(idsOf(combo(plating, "cbxFilm")), catalogueIds());
    EXPECT_EQ(idsOf(combo(plating, "cbxConductingFilm")), catalogueIds());
}

TEST(StepDialogs, BuiltInProcessesGiveTheirMaterials)
{
    IsotropicDepositionDialog chemical(nullptr, 3);
    EXPECT_EQ(idsOf(combo(chemical, "cbxFilm")), (std::vector<unsigned>{3, 16}));
    DopingOptionsDialog dope(nullptr);
    EXPECT_EQ(idsOf(combo(dope, "cbxDopedMaterial")), (std::vector<unsigned>{14, 15}));
    // Nothing has been picked yet, so the getter reports the first entry, which a combo box makes
    // current when it is filled.
    EXPECT_EQ(dope.getMaterialId(), 14u);
    EXPECT_FLOAT_EQ(dope.getDopingDepth(), 10.0f);
}

TEST(StepDialogs, EntriesShowNameAndColourSwatchAndCarryTheIdAsUnsigned)
{
    IsotropicDepositionDialog dialog(nullptr, 18);
    QComboBox* list = combo(dialog, "cbxFilm");
    const int copper = list->findData(QVariant(5u));
    // findData gives -1 when nothing matches, and the checks below need a real row.
    ASSERT_GE(copper, 0);
    EXPECT_EQ(list->itemText(copper), "Cu (bulk)");
    // The type is checked by itself because toUInt, as used in idsOf, would also convert a signed
    // id without complaint.
    EXPECT_EQ(list->itemData(copper).userType(), QMetaType::UInt);
    const QIcon icon = list->itemIcon(copper);
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(100, 100)));
    // Cu is 1.0, 0.8, 0.3, 1 in the catalogue: each times 255, truncated.
    const QImage swatch = icon.pixmap(QSize(100, 100)).toImage();
    // 0.3 times 255 is 76.5, so truncation gives 76 where rounding would give 77; 0.8 gives 204.
    // The pixel is taken from the middle, clear of any border.
    EXPECT_EQ(swatch.pixelColor(50, 50), QColor(255, 204, 76, 255));
}

TEST(StepDialogs, EmptyMaterialListGivesMaterialZero)
{
    // Doping offers neither of these two ids, so a process that does list materials still leaves
    // the box empty.
    EditedProcess doping(13, {1, 16});
    EditedProcess deposition(18, {});
    DopingOptionsDialog dope(nullptr);
    EXPECT_EQ(combo(dope, "cbxDopedMaterial")->count(), 0);
    EXPECT_EQ(dope.getMaterialId(), 0u);
    IsotropicDepositionDialog isotropic(nullptr, 18);
    EXPECT_EQ(isotropic.getMaterialId(), 0u);
}

// loadParameters of the four dialogs through one description each: the
// value key, the material base names and how to read the dialog back.
struct Loader
{
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    // Takes the base class so that one loop can serve all four dialogs. Each entry casts back to
    // the concrete type, which is valid only for a dialog built by make of the same entry.
    std::function<void(QDialog&, const Parameters&)> load;
    QString valueKey;
    const char* spinBoxName;
    // Base name and combo box of each material, in the order they are read.
    std::vector<std::pair<QString, const char*>> materials;
};

std::vector<Loader> loaders()
{
    return {
        {"isotropic deposition",
         [] { return std::unique_ptr<QDialog>(new IsotropicDepositionDialog(nullptr, 18)); },
         [](QDialog& d, const Parameters& p) {
             static_cast<IsotropicDepositionDialog&>(d).loadParameters(p);
         },
         "Film Thickness",
         "dblFilmThickness",
         {{"Material", "cbxFilm"}}},
        {"isotropic etching",
         [] {
             return std::unique_ptr<QDialog>(new IsotropicEtchingDialog(
                 ProcessFactory::getInstance()->getProcess(10), nullptr));
         },
         [](QDialog& d, const Parameters& p) {
             static_cast<IsotropicEtchingDialog&>(d).loadParameters(p);
         },
         "Depth",
         "dblEtchDepth",
         {{"Material", "cbxFilm"}}},
        {"electroplating",
         [] { return std::unique_ptr<QDialog>(new ElectrodepositionDialog(nullptr)); },
         [](QDialog& d, const Parameters& p) {
             static_cast<ElectrodepositionDialog&>(d).loadParameters(p);
         },
         "Film Thickness",
         "dblFilmThickness",
         {{"Conducting Material", "cbxConductingFilm"}, {"Deposited Material", "cbxFilm"}}},
        {"doping",
         [] { return std::unique_ptr<QDialog>(new DopingOptionsDialog(nullptr)); },
         [](QDialog& d, const Parameters& p) {
             static_cast<DopingOptionsDialog&>(d).loadParameters(p);
         },
         "Doping Depth",
         "dblDopingDepth",
         {{"Doped Material", "cbxDopedMaterial"}}},
    };
}

TEST(StepDialogLoadParameters, ValueKeySetsTheSpinBoxAndAnEmptyMapChangesNothing)
{
    for (const Loader& loader : loaders()) {
        SCOPED_TRACE(loader.name);
        std::unique_ptr<QDialog> dialog = loader.make();
        loader.load(*dialog, Parameters());
        EXPECT_EQ(spinBox(*dialog, loader.spinBoxName)->value(), 10.0);
        for (const auto& material : loader.materials)
            EXPECT_EQ(combo(*dialog, material.second)->currentIndex(), 0);

        // Keys of other dialogs and invalid values are ignored.
        loader.load(
            *dialog,
            Parameters{{"Thickness", 3.0}, {"Material Id", 15u}, {loader.valueKey, QVariant()}});
        // "Thickness" does not count as "Film Thickness": keys must match in full. The invalid
        // value is treated as absent, since converting it would have given 0 instead of 10.
        EXPECT_EQ(spinBox(*dialog, loader.spinBoxName)->value(), 10.0);

        loader.load(*dialog, Parameters{{loader.valueKey, 0.25}});
        // 0.25 is exact in binary and fits two decimals, the coarsest setting among these dialogs,
        // so the spin box does not round it and the exact comparison holds.
        EXPECT_EQ(spinBox(*dialog, loader.spinBoxName)->value(), 0.25);
        loader.load(*dialog, Parameters{{loader.valueKey, QString("5")}});
        EXPECT_EQ(spinBox(*dialog, loader.spinBoxName)->value(), 5.0);
    }
}

TEST(StepDialogLoadParameters, MaterialIsFoundByIdBeforeName)
{
    for (const Loader& loader : loaders()) {
        for (const auto& material : loader.materials) {
            SCOPED_TRACE(std::string(loader.name) + ", " + material.first.toStdString());
            // One dialog serves the whole chain below. Each step starts from the entry the
            // previous one left current, so the order of the steps matters.
            std::unique_ptr<QDialog> dialog = loader.make();
            QComboBox* list = combo(*dialog, material.second);
            // Index 1 must exist and differ from the starting index 0, or the steps could not show
            // a move.
            ASSERT_GE(list->count(), 2);
            const QString idKey = material.first + "_Id";
            const unsigned secondId = list->itemData(1).toUInt();
            const QString lastName = list->itemText(list->count() - 1);

            // The id wins over a name naming another entry.
            loader.load(*dialog, Parameters{{idKey, secondId}, {material.first, lastName}});
            EXPECT_EQ(list->currentIndex(), 1);
            // An id no entry carries keeps the current entry, whatever the name.
            loader.load(*dialog, Parameters{{idKey, 4242u}, {material.first, lastName}});
            EXPECT_EQ(list->currentIndex(), 1);
            // Without an id (or with an invalid one) the name decides.
            loader.load(*dialog, Parameters{{material.first, lastName}});
            EXPECT_EQ(list->currentIndex(), list->count() - 1);
            // The id key is present but holds no value. Read as a number it would be 0, which
            // counts as a stored id and would block the search by name.
            loader.load(*dialog,
                        Parameters{{idKey, QVariant()}, {material.first, list->itemText(0)}});
            EXPECT_EQ(list->currentIndex(), 0);
            // A name no entry has keeps the current entry.
            loader.load(*dialog, Parameters{{material.first, QString("Unobtainium")}});
            EXPECT_EQ(list->currentIndex(), 0);
            // An id stored as text still reads as a number.
            loader.load(*dialog, Parameters{{idKey, QString::number(secondId)}});
            // The previous step left entry 0 current, so reaching 1 shows that the text was
            // converted and matched.
            EXPECT_EQ(list->currentIndex(), 1);
        }
    }
}

TEST(StepDialogLoadParameters, OfSeveralEntriesWithTheStoredIdTheLastBecomesCurrent)
{
    // Id 3 sits at index 0, which is current from the start, and at index 2. Only a search that
    // runs on past the first match ends at 2; findData would stop at 0.
    EditedProcess deposition(18, {3, 9, 3, 5});
    IsotropicDepositionDialog dialog(nullptr, 18);
    dialog.loadParameters(Parameters{{"Material_Id", 3u}});
    EXPECT_EQ(combo(dialog, "cbxFilm")->currentIndex(), 2);
    // Both entries carry id 3, so this getter can't tell them apart and the index check above is
    // the one that decides.
    EXPECT_EQ(dialog.getMaterialId(), 3u);
}

TEST(StepDialogLoadParameters, ElectroplatingReadsEachMaterialUnderItsOwnBaseName)
{
    ElectrodepositionDialog dialog(nullptr);
    // The conducting film has an id and a name that disagree, so 5 wins over the gold entry. The
    // deposited film has only a name. The plain "Material_Id" belongs to other dialogs and must
    // have no effect.
    dialog.loadParameters(Parameters{{"Film Thickness", 2.5},
                                     {"Conducting Material_Id", 5u},
                                     {"Conducting Material", QString("Au (bulk)")},
                                     {"Deposited Material", QString("Ni (bulk)")},
                                     {"Material_Id", 10u}});
    EXPECT_EQ(dialog.getFilmThickness(), 2.5);
    EXPECT_EQ(dialog.getConductingMaterialId(), 5u);
    // 7 comes from the nickel name; 10 here would mean that the foreign key had been read.
    EXPECT_EQ(dialog.getMaterialId(), 7u);
}

TEST(StepDialogLoadParameters, GettersReadTheLoadedValues)
{
    IsotropicDepositionDialog deposition(nullptr, 18);
    deposition.loadParameters(Parameters{{"Film Thickness", 5.0}, {"Material_Id", 9u}});
    EXPECT_EQ(deposition.getFilmThickness(), 5.0);
    EXPECT_EQ(deposition.getMaterialId(), 9u);

    IsotropicEtchingDialog etching(ProcessFactory::getInstance()->getProcess(10), nullptr);
    // No id is given, so the name alone has to lead to material 13.
    etching.loadParameters(Parameters{{"Depth", 1.5}, {"Material", QString("PDMS")}});
    EXPECT_EQ(etching.getEtchDepth(), 1.5);
    EXPECT_EQ(etching.getMaterialId(), 13u);

    DopingOptionsDialog doping(nullptr);
    // 15 is the second built-in entry. Starting from it lets the last check tell keeping the entry
    // (15) from falling back to the first one (14).
    doping.loadParameters(Parameters{{"Doping Depth", 0.25}, {"Doped Material_Id", 15u}});
    EXPECT_FLOAT_EQ(doping.getDopingDepth(), 0.25f);
    EXPECT_EQ(doping.getMaterialId(), 15u);
    // Silicon is not offered as the doped material, so its id keeps 15.
    doping.loadParameters(Parameters{{"Doped Material_Id", 1u}});
    EXPECT_EQ(doping.getMaterialId(), 15u);
}

} // namespace
