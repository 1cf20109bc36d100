// The process-list file: format, read back, material matching, the update
// of old lists and bad input.

#include "Model/Materials/materialfactory.h"
#include "UI/BatchRun/processdata.h"
#include "UI/BatchRun/processlistarchiver.h"
#include "UI/BatchRun/processlistprompts.h"
#include "Util/vector3d.h"
#include "support/filenodes.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace {

using Model::Materials::Material;
using Model::Materials::MaterialFactory;
using Ui::ProcessData;
using Ui::ProcessListArchiver;

// Filled by position in the brace lists below, so the member order key, value, visible must stay
// as it is.
struct Parameter
{
    QString key;
    QVariant value;
    bool visible;
};

// Answers every conflict with one fixed answer and counts the questions.
class ScriptedPrompts : public Ui::ProcessListPrompts
{
public:
    // The default answer 0 stands for a dismissed dialog. Tests that expect no conflict can leave
    // both arguments out and check that the counter stays 0.
    explicit ScriptedPrompts(int answer = 0, int replacement = 0)
        : answer(answer), replacement(replacement)
    {
    }
    int resolveMaterialConflict(const Material& existingMaterial, const Material& loadedMaterial,
                                int* replacementId) override
    {
        ++conflicts;
        // Copies, so that a test can check after the read has finished which material was passed
        // as the existing one and which as the loaded one.
        existing = existingMaterial;
        loaded = loadedMaterial;
        *replacementId = replacement;
        // The replacement id is handed over with every answer, but the match table gives a
        // non-zero one just for answer 4, where it decides the result.
        return answer;
    }
    void listUpdated() override { ++updates; }

    // The codes as the match table uses them: 1 keeps the existing material, 2 replaces it, 3 adds
    // the loaded one as new, 4 takes the material with the replacement id, and 0 is a dismissed
    // dialog, which also adds as new.
    int answer;
    int replacement;
    int conflicts = 0;
    int updates = 0;
    // Default-constructed until the first conflict and overwritten by each later one, so a test
    // may look at it only after checking that conflicts is above 0.
    Material existing;
    Material loaded;
};

// Makes sure the variant holds an unsigned int. A plain literal such as 9 would be stored as int,
// and the round trip compares the stored types as well as the values.
QVariant uintValue(unsigned value)
{
    return QVariant(value);
}

// Names the vector type once, so that QVariant::fromValue stores a ByteVector and not a bare
// initializer list.
ProcessData::ByteVector bytes(std::initializer_list<unsigned char> values)
{
    return ProcessData::ByteVector(values);
}

// The three keys of a material reference as the add handlers write them;
// "Au (bulk)" is id 9 with colour 0.5, 1, 0.5, 1 in the built-in catalogue,
// so int(0.5 * 255) = 127 and int(1 * 255) = 255.
std::vector<Parameter> gold(const QString& base, bool idShown = false)
{
    // idShown changes the "_Id" key alone; name and colour keep their visibility. The steps that
    // pass true test that a load hides the id even when it was shown before saving.
    return {{base + "_Id", uintValue(9), idShown},
            {base, QString("Au (bulk)"), true},
            {base + "_Color", QColor(127, 255, 127, 255), false}};
}

// The row order has no effect on the outcome, because the parameters are held and written sorted
// by key; this lets gold() stand before or after a step's own keys.
ProcessData makeStep(int type, std::vector<Parameter> parameters)
{
    ProcessData step(type);
    for (const Parameter& parameter : parameters)
        step.setProcessParameter(parameter.key, parameter.value, parameter.visible);
    return step;
}

// Takes the first list by value, so it can append to its own copy and hand that back; calls can
// then be nested for steps with several groups of keys.
std::vector<Parameter> join(std::vector<Parameter> a, const std::vector<Parameter>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One step of every batch type with the keys, value types and visibility
// that adding it through its dialog writes.
std::list<ProcessData> everyStepType()
{
    // The steps stand in type order, 0 to 19. The round-trip test asserts a size of 20, so a new
    // type needs an entry here and a new count there. The truncation cases of the bad-file test
    // cut the text inside the mask step, which comes first.
    std::list<ProcessData> list;
    // The top mask has 2 * 3 = 6 bytes, matching its height and width. The bottom mask is the
    // empty counterpart: an empty vector and an empty string must come back as such, with their
    // types, and not as missing parameters.
    list.push_back(
        makeStep(0, join(gold("Material"),
                         {{"Top Mask", QVariant::fromValue(bytes({0, 1, 1, 0, 1, 0})), false},
                          {"Top Mask File", QString("/tmp/top mask.png"), true},
                          {"Top Mask Height", uintValue(2), true},
                          {"Top Mask Width", uintValue(3), true},
                          {"Bottom Mask", QVariant::fromValue(ProcessData::ByteVector()), false},
                          {"Bottom Mask File", QString(), true},
                          {"Bottom Mask Height", uintValue(0), true},
                          {"Bottom Mask Width", uintValue(0), true}})));
    list.push_back(makeStep(1, {{"Depth", 1.25, true}}));
    list.push_back(makeStep(2, join({{"Thickness", uintValue(3), true}}, gold("Material"))));
    list.push_back(makeStep(3, join({{"Depth", uintValue(2), true}}, gold("Material"))));
    list.push_back(makeStep(4, join({{"Thickness", 0.1, true}}, gold("Material"))));
    // One third has no short decimal form. The exact comparison after the read passes only if the
    // file holds enough digits to give the same double again.
    list.push_back(makeStep(5, join({{"Depth", 1.0 / 3.0, true}}, gold("Material"))));
    list.push_back(makeStep(
        6, {{"Maximum Height", uintValue(40), true}, {"Minimum Height", uintValue(4), true}}));
    // Two material references in one step, told apart by their base names, so filling in one
    // triple must not disturb the other.
    list.push_back(
        makeStep(7, join(join({{"Film Thickness", 2.5, true}}, gold("Conducting Material")),
                         gold("Deposited Material"))));
    // The f suffix matters: the variant then holds a float, not a double, and the file must record
    // that type for the read to restore it.
    list.push_back(
        makeStep(8, join({{"Doping Depth", QVariant(1.5f), true}}, gold("Doped Material", true))));
    list.push_back(makeStep(9, join(gold("Material"), {{"Maximum Height", uintValue(12), true}})));
    // Quotes and angle brackets must be escaped inside an XML attribute. The semicolon is the
    // separator in corner texts but has to stay an ordinary character in a string.
    list.push_back(makeStep(10, {{"Filename", QString("/tmp/shot; \"one\" <1>.png"), true}}));
    // Covers the corner type with a zero, a fraction and a negative part, and hidden parameters,
    // which must be saved just like the shown ones.
    list.push_back(makeStep(
        11, join(gold("Material"), {{"Lower Left Front Corner",
                                     QVariant::fromValue(Util::Vector3D(0, 0.5, -2.5)), true},
                                    {"Volume Size X", uintValue(10), true},
                                    {"Volume Size Y", uintValue(11), true},
                                    {"Volume Size Z", uintValue(12), true},
                                    {"SphericalSubstrate", false, false},
                                    {"Substrate Size X", uintValue(8), true},
                                    {"Substrate Size Y", uintValue(9), true},
                                    {"Substrate Size Z", uintValue(4), true},
                                    {"Substrate Delta X", uintValue(1), true},
                                    {"Substrate Delta Y", uintValue(1), true},
                                    {"Substrate Delta Z", uintValue(0), true},
                                    {"Substrate Center X", uintValue(5), false},
                                    {"Substrate Center Y", uintValue(5), false},
                                    {"Substrate Center Z", uintValue(5), false},
                                    {"Substrate Radius", uintValue(3), false}})));
    // "DepositOn" and "Deposit On" are two different keys: a hidden int with the code and a shown
    // text. A reader that ignored spaces would merge them. The 3 is a signed int here, unlike the
    // uint sizes elsewhere.
    list.push_back(makeStep(
        12, join({{"Thickness", 0.75, true}},
                 join(gold("Material"), {{"DepositOn", QVariant(3), false},
                                         {"Deposit On", QString("On Top and Bottom"), true},
                                         {"Horizontal to Vertical Ratio", 0.3, true}}))));
    list.push_back(makeStep(
        13, join(gold("Material"), {{"Etch Depth", uintValue(2), true},
                                    {"EtchDirectionValue", QVariant(3), false},
                                    {"Etch Direction", QString("Bottom and Top"), true}})));
    // 0.1f is not exactly representable, so this checks that float texts have enough digits, as
    // one third does for doubles.
    list.push_back(makeStep(14, join({{"Annealing Distance", QVariant(0.5f), true},
                                      {"Implantation Depth", QVariant(3.25f), true},
                                      {"Vertical Spread", QVariant(0.1f), true}},
                                     gold("Doped Material", true))));
    // Whole numbers such as 10.0 and 1100.0 are doubles and must return as doubles although their
    // text may have no decimal point. The two flags cover both values of a hidden bool.
    list.push_back(makeStep(15, {{"Micron Conversion", 10.0, true},
                                 {"Oxidation Pressure", 1.0, true},
                                 {"Oxidation Temperature", 1100.0, true},
                                 {"Oxidation Time", 0.5, true},
                                 {"OxidationTimeSet", true, false},
                                 {"Oxidation Thickness", 0.2, false},
                                 {"OxidationThicknessSet", false, false}}));
    list.push_back(makeStep(16, join({{"Film Thickness", 2.5, true}}, gold("Material"))));
    list.push_back(makeStep(
        17, join({{"Film Thickness", 2.5, true}, {"Horizontal to Vertical Ratio", 0.3, true}},
                 gold("Material"))));
    list.push_back(
        makeStep(18, join({{"Etch Depth", 1.75, true}, {"Horizontal to Vertical Ratio", 0.6, true}},
                          gold("Material"))));
    // Values from 1e-15 to about 1e25 in one step: the text needs an exponent or many digits, and
    // the read must not round or clip either end.
    list.push_back(makeStep(
        19, join({{"Diffusion Coefficient", 1e-15, true},
                  {"Cell Size", 1e-8, true},
                  {"Time Step Duration", 0.01, true},
                  {"Surface Concentration", 1.234567e25, true}},
                 join(gold("Material", true),
                      {{"Doping Time", 600.0, true}, {"Doping Threshold", 1.234567e23, true}}))));
    return list;
}

// GoogleTest builds a new fixture object for each test, so every test has its own folder and its
// own catalogue. Materials that a read adds or replaces do not reach the next test.
class ProcessListFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // in a folder that was not created.
        ASSERT_TRUE(folder.isValid());
        catalogue.loadDefaultMaterials();
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Opening with WriteOnly empties an existing file, so the loops can reuse one name for all
    // their cases. The file is closed when the function returns, which puts the text on disk
    // before a reader opens it. A failed ASSERT here leaves this helper, not the calling test.
    void writeText(const QString& name, const QByteArray& text) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // ASSERT macros need a function returning void, so a failed open is reported with EXPECT and
    // the result is then an empty array.
    QByteArray readText(const QString& name) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir folder;
    // Reads may change this object: matching can add a material or replace one. Tests that read
    // several files against the built-in state must load the defaults again in between.
    MaterialFactory catalogue{QDir::tempPath()};
};

// Writer and reader share one catalogue, so every stored material finds its own id and name again.
// That is why no question, no update notice and no warning may occur.
TEST_F(ProcessListFileTest, EveryStepTypeReadsBackEqual)
{
    const std::list<ProcessData> written = everyStepType();
    ASSERT_EQ(written.size(), 20u);
    ProcessListArchiver writer(written, &catalogue);
    ASSERT_TRUE(writer.writeProcessList(path("all.plst")))
        << writer.getErrorMessage().toStdString();

    std::list<ProcessData> read;
    ScriptedPrompts prompts;
    // The list given to the constructor is the one to write; a reader gets an empty one, because
    // the read fills the separate output argument.
    ProcessListArchiver reader({}, &catalogue, &prompts);
    ASSERT_TRUE(reader.readProcessList(path("all.plst"), read))
        << reader.getErrorMessage().toStdString();
    EXPECT_TRUE(reader.getWarnings().isEmpty()) << reader.getWarnings().join('\n').toStdString();
    EXPECT_EQ(prompts.conflicts, 0);
    EXPECT_EQ(prompts.updates, 0);
    // Fatal, because the loop below moves the iterator along with the written list and would run
    // past the end of a shorter one.
    ASSERT_EQ(read.size(), written.size());

    auto back = read.begin();
    for (const ProcessData& step : written) {
        SCOPED_TRACE(ProcessData::getProcessTypeName(step.getProcessType()).toStdString());
        EXPECT_EQ(back->getProcessType(), step.getProcessType());
        EXPECT_NE(back->getId(), step.getId()); // every loaded step gets a fresh id
        const auto before = step.getProcessParameters();
        const auto after = back->getProcessParameters();
        // Equal sizes, together with every old key being found below, prove that the load added no
        // keys and lost none.
        ASSERT_EQ(after.size(), before.size());
        for (const auto& parameter : before) {
            SCOPED_TRACE(parameter.first.toStdString());
            // Fatal, because the at() call that follows throws for a key that is absent.
            ASSERT_EQ(after.count(parameter.first), 1u);
            const QVariant& value = after.at(parameter.first);
            // Checked apart from the value, since QVariant converts between number types when
            // comparing: an int 9 would equal a uint 9 and hide a lost type.
            EXPECT_EQ(value.userType(), parameter.second.userType());
            // The custom types are taken out of their variants and compared by content, so the
            // result does not depend on how QVariant compares types it does not know itself.
            if (value.userType() == qMetaTypeId<Util::Vector3D>()) {
                const auto a = value.value<Util::Vector3D>();
                const auto b = parameter.second.value<Util::Vector3D>();
                EXPECT_EQ(a[0], b[0]);
                EXPECT_EQ(a[1], b[1]);
                EXPECT_EQ(a[2], b[2]);
            } else if (value.userType() == qMetaTypeId<ProcessData::ByteVector>()) {
                EXPECT_EQ(value.value<ProcessData::ByteVector>(),
                          parameter.second.value<ProcessData::ByteVector>());
            } else {
                EXPECT_EQ(value, parameter.second);
            }
            // Material ids are always hidden after a load, also the shown
            // ones of the doping steps.
            const bool visible = parameter.first.endsWith("_Id")
                                     ? false
                                     : step.getParameterVisibility(parameter.first);
            EXPECT_EQ(back->getParameterVisibility(parameter.first), visible);
        }
        ++back;
    }
}

// The text of a one-step list, put together from the format rules: the
// declaration, the root with version 1, one "Material" per catalogue
// material (id 7, name "Gold", density 19.3, Poisson ratio 0.42, Young's
// modulus 79 in 6 significant digits; colour 1, 0.5, 0, 1 gives alpha
// int(255) = FF, red FF, green int(127.5) = 7F, blue 00), then the step's
// parameters in key order ("Film Thickness" < "Material" < "Material_Color"
// < "Material_Id", since 'C' < 'I'), the colour as "#rrggbb" in lower case,
// every level indented by 4 spaces.
TEST_F(ProcessListFileTest, OneStepListHasTheTextOfTheFormat)
{
    // A catalogue of its own, because the file lists every catalogue material and the built-in
    // ones would swell the expected text.
    MaterialFactory oneMaterial(QDir::tempPath());
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    // The constructor takes Young's modulus before Poisson's ratio, whereas the file writes
    // density, Poisson ratio and then Young's modulus. Exchanged values would show up as 0.42 and
    // 79 in each other's attribute.
    oneMaterial.addMaterial(Material(7, "Gold", 19.3f, 79.0f, 0.42f, orange));
    // 255, 127, 0 is the material's colour after truncation: int(0.5 * 255) = 127. The step's
    // colour text has no alpha part, while the material's starts with it.
    const ProcessData step = makeStep(16, {{"Film Thickness", 2.5, true},
                                           {"Material", QString("Gold"), true},
                                           {"Material_Color", QColor(255, 127, 0), false},
                                           {"Material_Id", uintValue(7), false}});
    ProcessListArchiver writer({step}, &oneMaterial);
    ASSERT_TRUE(writer.writeProcessList(path("one.plst")));

    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Process-List version=\"1\">\n"
        "    <Materials>\n"
        "        <Material version=\"1\" name=\"Gold\" material-id=\"7\" density=\"19.3\" "
        "poisson-ratio=\"0.42\" young-modulus=\"79\" color=\"#FFFF7F00\"/>\n"
        "    </Materials>\n"
        "    <Process-Data process-type=\"16\">\n"
        "        <Parameter parameter-name=\"Film Thickness\" parameter-type=\"double\" "
        "parameter-data=\"2.5\" parameter-visibility=\"true\"/>\n"
        "        <Parameter parameter-name=\"Material\" parameter-type=\"QString\" "
        "parameter-data=\"Gold\" parameter-visibility=\"true\"/>\n"
        "        <Parameter parameter-name=\"Material_Color\" parameter-type=\"QColor\" "
        "parameter-data=\"#ff7f00\" parameter-visibility=\"false\"/>\n"
        "        <Parameter parameter-name=\"Material_Id\" parameter-type=\"uint\" "
        "parameter-data=\"7\" parameter-visibility=\"false\"/>\n"
        "    </Process-Data>\n"
        "</Process-List>\n";
    // Compared byte for byte, final newline included. The std::string form makes a failure print
    // readable text.
    EXPECT_EQ(readText("one.plst").toStdString(), expected.toStdString());
}

TEST_F(ProcessListFileTest, EmptyListHasMaterialsAndNoSteps)
{
    ProcessListArchiver writer({}, &catalogue);
    ASSERT_TRUE(writer.writeProcessList(path("empty.plst")));
    const QByteArray text = readText("empty.plst");
    EXPECT_TRUE(text.contains("<Materials>"));
    // The space after the tag name keeps "<Materials>" out of the count. All 15 built-in materials
    // are written even though no step refers to one.
    EXPECT_EQ(text.count("<Material "), 15);
    EXPECT_FALSE(text.contains("Process-Data"));

    std::list<ProcessData> read;
    ProcessListArchiver reader({}, &catalogue);
    EXPECT_TRUE(reader.readProcessList(path("empty.plst"), read));
    EXPECT_TRUE(read.empty());
}

// A list of the old format (no version) names material ids "MaterialId";
// the file's material 9 is the catalogue's "Au (bulk)".
const char* const oldList =
    "<?xml version=\"1.0\"?>\n"
    "<Process-List%1>\n"
    " <Materials>\n"
    "  <Material version=\"1\" name=\"Au (bulk)\" material-id=\"9\" color=\"#FF80FF80\"/>\n"
    " </Materials>\n"
    " <Process-Data process-type=\"16\">\n"
    "  <Parameter parameter-name=\"Film Thickness\" parameter-type=\"double\" "
    "parameter-data=\"2\"/>\n"
    "  <Parameter parameter-name=\"MaterialId\" parameter-type=\"uint\" parameter-data=\"9\" "
    "parameter-visibility=\"false\"/>\n"
    " </Process-Data>\n"
    " <Process-Data process-type=\"2\">\n"
    "  <Parameter parameter-name=\"MaterialId\" parameter-type=\"uint\" parameter-data=\"9\"/>\n"
    " </Process-Data>\n"
    " <Process-Data process-type=\"6\">\n"
    "  <Parameter parameter-name=\"Maximum Height\" parameter-type=\"uint\" "
    "parameter-data=\"5\"/>\n"
    " </Process-Data>\n"
    "</Process-List>\n";

TEST_F(ProcessListFileTest, OldListIsUpdatedWithOneNotice)
{
    // The placeholder stands where the version attribute would be; filled with nothing, the root
    // has no version and the list counts as old.
    writeText("old.plst", QString(oldList).arg("").toUtf8());
    std::list<ProcessData> read;
    ScriptedPrompts prompts;
    ProcessListArchiver reader({}, &catalogue, &prompts);
    ASSERT_TRUE(reader.readProcessList(path("old.plst"), read));
    // One notice for the whole list, although two steps have the old key.
    EXPECT_EQ(prompts.updates, 1);
    ASSERT_EQ(read.size(), 3u);
    // Stops before the third step, which has no material reference and is checked separately
    // below.
    for (auto step = read.begin(); step != std::next(read.begin(), 2); ++step) {
        SCOPED_TRACE(step->getProcessType());
        const auto parameters = step->getProcessParameters();
        EXPECT_EQ(parameters.count("MaterialId"), 0u);
        EXPECT_EQ(step->getProcessParameter("Material_Id"), QVariant(9u));
        // The first step stores its id as hidden, the second has no visibility attribute, which by
        // itself would mean shown. Both must end up hidden.
        EXPECT_FALSE(step->getParameterVisibility("Material_Id"));
        // Neither name nor colour is in the file's steps; the load adds them from the matched
        // material. The file's material has 0x80 = 128 as red, but 127 is expected, which shows
        // that the colour comes from the catalogue.
        EXPECT_EQ(step->getProcessParameter("Material"), QVariant(QString("Au (bulk)")));
        EXPECT_TRUE(step->getParameterVisibility("Material"));
        // The catalogue's colour with its alpha: 0.5, 1, 0.5, 1.
        EXPECT_EQ(step->getProcessParameter("Material_Color").value<QColor>(),
                  QColor(127, 255, 127, 255));
    }
    // A parameter without visibility attribute reads as shown.
    EXPECT_TRUE(read.front().getParameterVisibility("Film Thickness"));
    // A step without a material id gets no name or colour added: its one parameter stays the only
    // one.
    EXPECT_EQ(read.back().getProcessParameters().size(), 1u);

    // The same list saved again is of the new format: no second notice.
    ProcessListArchiver writer(read, &catalogue);
    ASSERT_TRUE(writer.writeProcessList(path("updated.plst")));
    std::list<ProcessData> again;
    // Uses the same prompts object as the first read, so the count staying at 1 means that this
    // read gave no notice.
    ProcessListArchiver rereader({}, &catalogue, &prompts);
    ASSERT_TRUE(rereader.readProcessList(path("updated.plst"), again));
    EXPECT_EQ(prompts.updates, 1);
}

// The version attribute alone decides about the update. The text is otherwise the old list, so
// "MaterialId" has to stay an ordinary uint parameter and is not renamed.
TEST_F(ProcessListFileTest, VersionOneKeepsOldKeysAndGivesNoNotice)
{
    writeText("v1.plst", QString(oldList).arg(" version=\"1\"").toUtf8());
    std::list<ProcessData> read;
    ScriptedPrompts prompts;
    ProcessListArchiver reader({}, &catalogue, &prompts);
    ASSERT_TRUE(reader.readProcessList(path("v1.plst"), read));
    EXPECT_EQ(prompts.updates, 0);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read.front().getProcessParameter("MaterialId"), QVariant(9u));
    EXPECT_EQ(read.front().getProcessParameters().count("Material_Id"), 0u);
}

// One stored material against the built-in catalogue, whose id 9 is
// "Au (bulk)" and which has no id 500 and no name "Unobtainium".
struct MatchCase
{
    const char* name;
    // The id attribute must come first, because the test cuts the id out as the first quoted text.
    const char* material; // the "Material" element of the file
    int answer;           // of the conflict dialog
    int replacement;      // the material chosen for answer 4
    int conflicts;        // questions expected
    // the step's "Material_Id" after the load; -1: a new id from 2000 on
    int stepId;
    // The step's "Material" text after the load; the file's step has no such parameter, so the
    // load must supply it.
    const char* stepName;
    // what the catalogue then holds under the file's id
    const char* catalogueName;
};

TEST_F(ProcessListFileTest, StoredMaterialsAreMatchedAgainstTheCatalogue)
{
    // Id and name are matched separately. In the second row id 500 is free, but the name belongs
    // to id 9, so the step's 500 becomes 9 and nothing is stored under 500, which the catalogue
    // answers with "Empty". A question comes up only when the id is taken under another name, as
    // with "Gilt" on id 9.
    const MatchCase cases[] = {
        {"new id, new name: added", "material-id=\"500\" name=\"Unobtainium\"", 0, 0, 0, 500,
         "Unobtainium", "Unobtainium"},
        {"free id, known name: the catalogue's id", "material-id=\"500\" name=\"Au (bulk)\"", 0, 0,
         0, 9, "Au (bulk)", "Empty"},
        {"taken id, same name: kept", "material-id=\"9\" name=\"Au (bulk)\"", 0, 0, 0, 9,
         "Au (bulk)", "Au (bulk)"},
        {"conflict, answer 1: existing kept", "material-id=\"9\" name=\"Gilt\"", 1, 0, 1, 9,
         "Au (bulk)", "Au (bulk)"},
        {"conflict, answer 2: existing replaced", "material-id=\"9\" name=\"Gilt\"", 2, 0, 1, 9,
         "Gilt", "Gilt"},
        {"conflict, answer 3: added as new", "material-id=\"9\" name=\"Gilt\"", 3, 0, 1, -1, "Gilt",
         "Au (bulk)"},
        {"conflict, answer 4: another material", "material-id=\"9\" name=\"Gilt\"", 4, 5, 1, 5,
         "Cu (bulk)", "Au (bulk)"},
        {"conflict dismissed: added as new", "material-id=\"9\" name=\"Gilt\"", 0, 0, 1, -1, "Gilt",
         "Au (bulk)"},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case. After answer 2, for example, id 9 would be "Gilt", and the
        // next row would find the same name there and ask nothing.
        catalogue.loadDefaultMaterials();
        // Splitting at the quotes gives the attribute start as part 0 and the id as part 1:
        // material-id="500" yields 500.
        const QString fileId = QString(c.material).section('"', 1, 1);
        // The step holds nothing but the file's id, so its name and colour after the read can come
        // only from the matching.
        writeText(
            "match.plst",
            QString("<?xml version=\"1.0\"?>\n<Process-List version=\"1\"><Materials>"
                    "<Material version=\"1\" %1 color=\"#FF102030\"/></Materials>"
                    "<Process-Data process-type=\"16\"><Parameter parameter-name=\"Material_Id\" "
                    "parameter-type=\"uint\" parameter-data=\"%2\" parameter-visibility=\"false\"/>"
                    "</Process-Data></Process-List>\n")
                .arg(c.material, fileId)
                .toUtf8());
        std::list<ProcessData> read;
        ScriptedPrompts prompts(c.answer, c.replacement);
        ProcessListArchiver reader({}, &catalogue, &prompts);
        ASSERT_TRUE(reader.readProcessList(path("match.plst"), read));
        EXPECT_EQ(prompts.conflicts, c.conflicts);
        // The two materials are filled in by a question, so they are looked at only if one was
        // asked. Existing means the catalogue's side, loaded the file's side.
        if (c.conflicts > 0) {
            EXPECT_EQ(prompts.existing.getName(), QString("Au (bulk)"));
            EXPECT_EQ(prompts.loaded.getName(), QString("Gilt"));
        }
        ASSERT_EQ(read.size(), 1u);
        const unsigned id = read.front().getProcessParameter("Material_Id").toUInt();
        if (c.stepId < 0) {
            // A new id cannot be foretold exactly, so its range is checked: 2000 to 32766, both
            // included.
            EXPECT_GE(id, 2000u);
            EXPECT_LE(id, 32766u);
        } else {
            EXPECT_EQ(id, static_cast<unsigned>(c.stepId));
        }
        EXPECT_EQ(read.front().getProcessParameter("Material"), QVariant(QString(c.stepName)));
        // Looked up under the file's id, not the step's. For a material added as new, the step has
        // an id from 2000 on while id 9 must still be "Au (bulk)".
        EXPECT_EQ(catalogue.getMaterial(fileId.toUInt()).getName(), QString(c.catalogueName));
        // The step's colour is the catalogue's, alpha included.
        const Material material = catalogue.getMaterial(id);
        // The material is kept in a named variable so that it outlives the use of this pointer.
        const float* rgba = material.getColor();
        // The conversion truncates and does not round: 0.5 gives 127, not 128. Rounding here would
        // make the comparison fail by one.
        EXPECT_EQ(
            read.front().getProcessParameter("Material_Color").value<QColor>(),
            QColor(int(rgba[0] * 255), int(rgba[1] * 255), int(rgba[2] * 255), int(rgba[3] * 255)));
    }
}

TEST_F(ProcessListFileTest, IdsTheMaterialsLackAreReported)
{
    // The material list is empty, so id 14 refers to nothing in the file. The ids of a file have
    // meaning only through its own materials; the catalogue is not asked for 14 directly.
    writeText("lacking.plst",
              "<Process-List version=\"1\"><Materials/>"
              "<Process-Data process-type=\"8\"><Parameter parameter-name=\"Doped Material_Id\" "
              "parameter-type=\"uint\" parameter-data=\"14\" parameter-visibility=\"true\"/>"
              "</Process-Data></Process-List>");
    std::list<ProcessData> read;
    ProcessListArchiver reader({}, &catalogue);
    // A dangling reference does not fail the read: the step is kept with id 0 and the name
    // "Empty", and the user learns of it through the warning.
    ASSERT_TRUE(reader.readProcessList(path("lacking.plst"), read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.front().getProcessParameter("Doped Material_Id"), QVariant(0u));
    EXPECT_EQ(read.front().getProcessParameter("Doped Material"), QVariant(QString("Empty")));
    ASSERT_EQ(reader.getWarnings().size(), 1);
    // Steps are counted from 1 in messages, and the key is quoted because a step may have several
    // material references.
    EXPECT_EQ(reader.getWarnings().front().toStdString(),
              "Step 1 (Doping): material id 14 of \"Doped Material_Id\" is not among the list's "
              "materials; the step now names no material (Empty).");
}

// Uses no fixture, because parseParameterValue is static and needs neither a file nor a catalogue.
TEST(ProcessListValues, TextsReadAsTheFormatSays)
{
    struct Case
    {
        const char* text;
        const char* type;
        QVariant expected;
    };
    // Upper and lower case count in both texts and type names: "True" is not true, and "qstring"
    // is an unknown type. Unknown and empty types give an invalid variant, whereas a bad number of
    // a known type gives 0.
    const Case cases[] = {
        {"True", "bool", QVariant(false)},
        {"true", "bool", QVariant(true)},
        {"abc", "double", QVariant(0.0)},
        {"-3", "int", QVariant(-3)},
        {"12", "uint", QVariant(12u)},
        {"2.5", "float", QVariant(2.5f)},
        {"x", "qstring", QVariant()},
        {"x", "", QVariant()},
        {"#ff0000", "QColor", QVariant(QColor(255, 0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        const QVariant value = ProcessListArchiver::parseParameterValue(c.text, c.type);
        // Validity and type are checked as well as the value, because equality alone may convert:
        // a uint 12 also equals an int 12.
        EXPECT_EQ(value.isValid(), c.expected.isValid());
        EXPECT_EQ(value.userType(), c.expected.userType());
        EXPECT_EQ(value, c.expected);
    }
    // One character per byte, without separators: "0110" gives the four bytes 0, 1, 1, 0.
    EXPECT_EQ(
        ProcessListArchiver::parseParameterValue("0110", "vector").value<ProcessData::ByteVector>(),
        bytes({0, 1, 1, 0}));

    // Missing parts of a corner read as 0 rather than past the text.
    struct Corner
    {
        const char* text;
        double x, y, z;
    };
    // In ";;7;9" the first two parts are empty and read as 0, the third is 7, and the fourth is
    // ignored because a corner has three parts.
    const Corner corners[] = {
        {"1;2;3", 1, 2, 3}, {"", 0, 0, 0}, {"4", 4, 0, 0}, {"4;-5", 4, -5, 0}, {";;7;9", 0, 0, 7}};
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.text);
        const auto v = ProcessListArchiver::parseParameterValue(c.text, "Util::Vector3D")
                           .value<Util::Vector3D>();
        EXPECT_EQ(v[0], c.x);
        EXPECT_EQ(v[1], c.y);
        EXPECT_EQ(v[2], c.z);
    }
}

TEST_F(ProcessListFileTest, StepsOfOddShapeAreReadAsWritten)
{
    // Three oddities: a type that is no number, a step without parameters, and a step nested in a
    // foreign element. The nested one still counts as the third step of the list.
    writeText("odd.plst",
              "<Process-List version=\"1\"><Materials/>"
              "<Process-Data process-type=\"abc\"/>"
              "<Process-Data process-type=\"6\"></Process-Data>"
              "<Other><Process-Data process-type=\"25\"><Parameter parameter-name=\"A\" "
              "parameter-type=\"int\" parameter-data=\"1\"/></Process-Data></Other>"
              "</Process-List>");
    std::list<ProcessData> read;
    ProcessListArchiver reader({}, &catalogue);
    ASSERT_TRUE(reader.readProcessList(path("odd.plst"), read));
    ASSERT_EQ(read.size(), 3u);
    // "abc" reads as type 0, which is a known type, so this step adds no warning; the single one
    // below belongs to type 25.
    EXPECT_EQ(read.front().getProcessType(), 0);
    EXPECT_TRUE(read.front().getProcessParameters().empty());
    EXPECT_EQ(std::next(read.begin())->getProcessType(), 6);
    EXPECT_TRUE(std::next(read.begin())->getProcessParameters().empty());
    EXPECT_EQ(read.back().getProcessType(), 25);
    EXPECT_EQ(read.back().getProcessParameter("A"), QVariant(1));
    ASSERT_EQ(reader.getWarnings().size(), 1);
    EXPECT_EQ(reader.getWarnings().front().toStdString(),
              "Step 3 has the unknown process type 25; it cannot run and should be removed from "
              "the list.");
}

TEST_F(ProcessListFileTest, KeyEndingInTwoIdSuffixesReadsBackEqual)
{
    // "Material_Id_Id" is read as the id of a triple with the base name
    // "Material_Id": the read adds "Material_Id" (the name) and
    // "Material_Id_Color". Saved and read again, "Material_Id" must stay that
    // name, not start a triple "Material" of its own.
    writeText("ids.plst", "<Process-List version=\"1\"><Materials/>"
                          "<Process-Data process-type=\"0\"><Parameter "
                          "parameter-name=\"Material_Id_Id\" parameter-type=\"uint\" "
                          "parameter-data=\"0\" parameter-visibility=\"false\"/>"
                          "</Process-Data></Process-List>");
    std::list<ProcessData> read;
    ProcessListArchiver reader({}, &catalogue);
    ASSERT_TRUE(reader.readProcessList(path("ids.plst"), read));
    ASSERT_EQ(read.size(), 1u);
    std::vector<QString> keys;
    // The container is walked in key order, so the expected keys can be compared as a sorted
    // vector, and an extra "Material" or "Material_Color" would show at once.
    for (const auto& parameter : read.front().getProcessParameters())
        keys.push_back(parameter.first);
    EXPECT_EQ(keys, (std::vector<QString>{"Material_Id", "Material_Id_Color", "Material_Id_Id"}));

    ProcessListArchiver writer(read, &catalogue);
    ASSERT_TRUE(writer.writeProcessList(path("again.plst")));
    std::list<ProcessData> again;
    ProcessListArchiver rereader({}, &catalogue);
    ASSERT_TRUE(rereader.readProcessList(path("again.plst"), again));
    ASSERT_EQ(again.size(), 1u);
    // The second read must find the triple complete and add nothing to it.
    EXPECT_EQ(again.front().getProcessParameters(), read.front().getProcessParameters());
}

TEST_F(ProcessListFileTest, BadFilesGiveAReasonAndNoList)
{
    // A fixed sequence, the same in every run: 7, 138, 13 and so on. As 131 is odd, each block of
    // 256 bytes contains every byte value once, zero bytes included.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 131 + 7) % 256));
    // 100000 elements that are opened and not closed. The reader has to end with a message, not
    // exhaust the stack by going one call deeper for each level.
    QByteArray nested = "<Process-List version=\"1\"><Materials/>";
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    QByteArray written;
    {
        // Writes through the overload for an open device. The inner block ends the buffer's life
        // before the array is cut up below.
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        ProcessListArchiver writer(everyStepType(), &catalogue);
        ASSERT_TRUE(writer.writeProcessList(&buffer));
    }
    struct Case
    {
        const char* name;
        QByteArray text;
        // Only a part is compared, so the rest of the message can change without touching this
        // table.
        const char* reason; // part of the message
    };
    // Both cuts leave a file that starts properly. After the materials cut everything read so far
    // is complete, and only the missing end of the root shows the damage; such a file must not
    // pass as a list without steps.
    const Case cases[] = {
        {"empty", "", "no process list"},
        {"binary", binary, "no process list"},
        {"no root", "<?xml version=\"1.0\"?><Document><Header/></Document>", "no \"Process-List\""},
        {"truncated inside a step", written.left(written.indexOf("Top Mask Width")), "damaged"},
        {"truncated after the materials", written.left(written.indexOf("<Process-Data")),
         "damaged"},
        {"hugely nested", nested, "damaged"},
        {"not well-formed", "<Process-List><Materials></Process-List>", "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText("bad.plst", c.text);
        std::list<ProcessData> read;
        ProcessListArchiver reader({}, &catalogue);
        EXPECT_FALSE(reader.readProcessList(path("bad.plst"), read));
        EXPECT_TRUE(reader.getErrorMessage().contains(c.reason))
            << reader.getErrorMessage().toStdString();
    }

    std::list<ProcessData> read;
    ProcessListArchiver reader({}, &catalogue);
    EXPECT_FALSE(reader.readProcessList(path("missing.plst"), read));
    // A file that cannot be opened has a message of its own, distinct from the ones about the
    // contents; just its start is compared.
    EXPECT_TRUE(reader.getErrorMessage().startsWith("Cannot open the process list"));
}

TEST_F(ProcessListFileTest, FailedWriteKeepsTheOldFile)
{
    writeText("kept.plst", "old text");
    // A folder in place of the file cannot be written.
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.plst"));
    ProcessListArchiver writer(everyStepType(), &catalogue);
    EXPECT_FALSE(writer.writeProcessList(path("folder.plst")));
    EXPECT_TRUE(writer.getErrorMessage().startsWith("Error writing to file"));
    // The writer does not create missing folders; a path inside one is a plain write failure.
    EXPECT_FALSE(writer.writeProcessList(path("no such folder/list.plst")));
    EXPECT_EQ(readText("kept.plst"), QByteArray("old text"));
}

} // namespace

namespace {

// A pipe at the path is refused before anything is opened and stays as it
// was.
TEST_F(ProcessListFileTest, APipeAtThePathIsRefusedAndLeftAlone)
{
    const QString target = path("pipe.plst");
    TestSupport::Pipe pipe(target);
    // Checked first, because without a pipe in place the writer would simply create a regular file
    // there.
    ASSERT_TRUE(pipe.ready());
    ProcessListArchiver writer(everyStepType(), &catalogue);
    // Opening a pipe for writing can block until someone reads from it, so the kind of file must
    // be checked before the open, or saving could hang.
    EXPECT_FALSE(writer.writeProcessList(target));
    // Compared in full: the message must name the path and give the reason, not just a general
    // write error.
    EXPECT_EQ(writer.getErrorMessage(),
              "Error writing to file " + target + ": it is not a regular file");
    EXPECT_TRUE(pipe.untouched());
}

} // namespace
