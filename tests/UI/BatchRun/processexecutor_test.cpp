// The executor of one process-list step: its result codes, what it records
// per volume, the volume Create Substrate builds, the Save Image call onto
// the GUI thread, and the cells of every simulation step against the same
// step run through its Simulation menu operation.

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdepositionoperation.h"
#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetchingoperation.h"
#include "Core/Operations/AtomisticSiWetEtchingOperation/atomisticsiwetetchingoperation.h"
#include "Core/Operations/DopingOperation/dopingoperation.h"
#include "Core/Operations/ElectrodepositionOperation/electrodepositionoperation.h"
#include "Core/Operations/IonImplantationOperation/ionimplantationoperation.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionoperation.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingoperation.h"
#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddepositionoperation.h"
#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetchingoperation.h"
#include "Core/Operations/PhotolithographyOperation/photolithographyoperation.h"
#include "Core/Operations/PlanarizationOperation/planarizationoperation.h"
#include "Core/Operations/RandomWalkDopingOperation/randomwalkdoping.h"
#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordepositionoperation.h"
#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetchingoperation.h"
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidationoperation.h"
#include "Core/Operations/SpinCoatingOperation/spincoatingoperation.h"
#include "UI/BatchRun/batchrunhost.h"
#include "UI/BatchRun/processdata.h"
#include "UI/BatchRun/processexecutor.h"
#include "UI/applicationcontext.h"
#include "support/testvolumes.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Model::Automaton::TotalVolume;
using Ui::ProcessData;
using Ui::ProcessExecutor;
using Parameters = std::map<QString, QVariant>;

// Stands in for the batch window: keeps the volume Create Substrate hands
// over and answers the Save Image call on the thread it lives on.
class RecordingHost : public QObject, public Ui::BatchRunHost
{
public:
    // As a QObject the host belongs to the thread that constructs it, here the one running the
    // test. That is the thread updateGeometry compares against.
    explicit RecordingHost(ApplicationContext* context) : context(context) {}

    void setCellVolume(const boost::shared_ptr<TotalVolume>& volume) override
    {
        // A null volume leaves both the record and the document untouched, so an empty created
        // means that no usable volume was handed over.
        if (!volume)
            return;
        created = volume;
        // The document and created share the volume. The tests can therefore count the document's
        // objects and still inspect the cells through the host.
        context->getDocument()->addObject(volume);
    }

    ApplicationContext* context;
    boost::shared_ptr<TotalVolume> created;
    QStringList requested;
    // What updateGeometry reports back. False stands for an image that was not written, which the
    // Save Image step has to turn into code 2.
    bool answer = true;
    // Atomic because a call made directly from the worker, the very case this flag detects, would
    // write it off the test's thread.
    std::atomic<bool> calledOnOwnThread{false};

protected:
    bool updateGeometry(QString filename) override
    {
        // True only if the call was carried over to the host's own thread; a plain call from the
        // worker would compare two different threads.
        calledOnOwnThread = QThread::currentThread() == thread();
        requested << filename;
        return answer;
    }
};

// Builds a step from a parameter map with each entry marked visible. The executor takes the
// address of the result, so callers keep it in a named local until run() has returned.
ProcessData step(int type, const Parameters& parameters)
{
    ProcessData data(type);
    for (const auto& parameter : parameters)
        data.setProcessParameter(parameter.first, parameter.second, true);
    return data;
}

// A valid step of every type, values as the add handlers store them.
Parameters fullParameters(int type)
{
    using Bytes = ProcessData::ByteVector;
    // The tests start from these maps and then erase or replace single entries, so a row fails for
    // its own change alone. The values are also repeated in menuCases() as operation parameters; a
    // change here needs the same change there.
    switch (type) {
    case 0:
        // The mask needs width times height entries: 2 x 2 = 4 bytes. An empty bottom mask is
        // valid because both its sizes are 0.
        return {{"Material_Id", 3u},
                {"Top Mask", QVariant::fromValue(Bytes{1, 0, 0, 1})},
                {"Top Mask Height", 2u},
                {"Top Mask Width", 2u},
                {"Bottom Mask", QVariant::fromValue(Bytes())},
                {"Bottom Mask Height", 0u},
                {"Bottom Mask Width", 0u}};
    case 1:
        return {{"Depth", 1.0}};
    case 2:
        return {{"Material_Id", 3u}, {"Thickness", 2u}};
    case 3:
        return {{"Material_Id", 1u}, {"Depth", 1u}};
    case 4:
        return {{"Material_Id", 3u}, {"Thickness", 1.5}};
    case 5:
        return {{"Material_Id", 1u}, {"Depth", 2.0}};
    case 6:
        // The kept band is 1 <= z < 6. The sample reaches from z = 0 to z = 4, so only its lowest
        // silicon layer goes, which is enough for the step to show.
        return {{"Maximum Height", 6u}, {"Minimum Height", 1u}};
    case 7:
        return {
            {"Film Thickness", 2.0}, {"Conducting Material_Id", 5u}, {"Deposited Material_Id", 9u}};
    case 8:
        return {{"Doping Depth", 2.0f}, {"Doped Material_Id", 14u}};
    case 9:
        return {{"Maximum Height", 6u}, {"Material_Id", 4u}};
    case 10:
        return {{"Filename", QString()}};
    case 11:
        // The box fills x and y completely and z = 0 and 1 of 4 layers. The rows that break it
        // change one number, for example a Z delta of 3, which makes 3 + 2 = 5 layers in a volume
        // of 4.
        return {{"Material_Id", 1u},
                {"Lower Left Front Corner", QVariant::fromValue(Util::Vector3D())},
                {"Volume Size X", 4u},
                {"Volume Size Y", 4u},
                {"Volume Size Z", 4u},
                {"SphericalSubstrate", false},
                {"Substrate Size X", 4u},
                {"Substrate Size Y", 4u},
                {"Substrate Size Z", 2u},
                {"Substrate Delta X", 0u},
                {"Substrate Delta Y", 0u},
                {"Substrate Delta Z", 0u}};
    case 12:
        return {{"Material_Id", 3u},
                {"Thickness", 2.0},
                {"Horizontal to Vertical Ratio", 0.5},
                {"DepositOn", 1}};
    case 13:
        // Direction 1 has to select the same side as etchFromTop in menuCases(), or the two runs
        // would etch different cells.
        return {{"Material_Id", 1u}, {"Etch Depth", 2u}, {"EtchDirectionValue", 1}};
    case 14:
        return {{"Annealing Distance", 1.0f},
                {"Implantation Depth", 2.0f},
                {"Doped Material_Id", 14u},
                {"Vertical Spread", 0.5f}};
    case 15:
        // With the time flag off the step works from the thickness, so time, pressure and
        // temperature can be left out. The rows that switch the flag on add those keys themselves.
        return {{"Micron Conversion", 100.0},
                {"OxidationTimeSet", false},
                {"Oxidation Thickness", 0.03},
                {"OxidationThicknessSet", true}};
    case 16:
        return {{"Material_Id", 3u}, {"Film Thickness", 1.5}};
    case 17:
        return {
            {"Material_Id", 3u}, {"Film Thickness", 2.0}, {"Horizontal to Vertical Ratio", 0.5}};
    case 18:
        return {{"Material_Id", 1u}, {"Etch Depth", 2.0}, {"Horizontal to Vertical Ratio", 0.5}};
    case 19:
        // These values leave the walk a chance to stay put: 6 * 1e-12 * 0.1 / (1e-6)^2 = 0.6, so
        // 0.4 remains. Ten times the time step gives 6 and the step is refused.
        return {{"Cell Size", 1e-6},
                {"Time Step Duration", 0.1},
                {"Diffusion Coefficient", 1e-12},
                {"Material_Id", 14u},
                {"Doping Time", 1.0},
                {"Doping Threshold", 1e20},
                {"Surface Concentration", 1e24}};
    default:
        // Unknown types get no parameters at all, and their rows still expect code 3: the type is
        // judged before any key is missed.
        return {};
    }
}

// Silicon below z = 4 with an oxide cover over x < 3 at z = 3 and one
// copper cell on top of the silicon, in an 8 x 6 x 8 volume.
unsigned sample(unsigned x, unsigned, unsigned z)
{
    if (z < 3)
        return 1u;
    // At x >= 3 the silicon comes up to z = 3 and lies open, while the oxide covers the rest.
    // Steps that act on silicon and steps that act on the whole surface thus both find something
    // to change.
    if (z == 3)
        return x < 3 ? 3u : 1u;
    // The y argument is unused, so this holds for each of the six y values and gives a row of
    // copper along y. Material 5 is the conductor the electroplating step asks for.
    if (z == 4 && x == 5)
        return 5u;
    return 0u;
}

// Makes a fresh volume for each context. Ownership passes from the helper's pointer to a shared
// one, which the caller and the document then hold together.
boost::shared_ptr<TotalVolume> addSample(ApplicationContext& context)
{
    boost::shared_ptr<TotalVolume> volume(TestSupport::makeVolume(8, 6, 8, sample).release());
    context.getDocument()->addObject(volume);
    return volume;
}

// What one run leaves behind: its result code and the material of each cell afterwards.
struct Executed
{
    int code;
    std::vector<unsigned> cells;
};

// Runs one step and reads the cells only after run() has returned. Without a volume the cell list
// is empty, and a volume made by the step itself has to be read from the host instead.
Executed execute(const ProcessData& data, ApplicationContext& context,
                 const boost::shared_ptr<TotalVolume>& volume, RecordingHost& host)
{
    const int code = ProcessExecutor(&data, volume, &host, &context).run();
    return {code, volume ? TestSupport::materialIds(*volume) : std::vector<unsigned>()};
}

// Codes outside the known set, such as 7 and -2, fall back to the text of code 3.
TEST(ProcessExecutor, ResultMessages)
{
    const std::pair<int, const char*> cases[] = {
        {0, "No error, process was run successfully."},
        {1, "A required parameter was not found. Check input list."},
        {2, "Value for a required parameter is invalid. Check input list."},
        {3, "Unknown process. Remove process from the list."},
        {4, "Process is not implemented. Remove process from the list."},
        {7, "Unknown process. Remove process from the list."},
        {-2, "Unknown process. Remove process from the list."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(ProcessExecutor::getResultMessage(c.first), QString(c.second));
    }
}

// One row: a type, the change to its full parameters, the expected code.
struct CodeCase
{
    const char* name;
    int type;
    // Keys to take out, applied before the changes. A key named in both lists would therefore end
    // up present with its changed value.
    std::vector<const char*> removed;
    std::vector<std::pair<const char*, QVariant>> changed;
    int expected;
};

// Each row runs one broken step on a fresh context and sample volume. Besides the code it checks
// everything a step could touch: the cells, the recorded operation, the volume handed to the host,
// the image request and the document.
TEST(ProcessExecutor, MissingInvalidAndUnknownStepsChangeNothing)
{
    using Bytes = ProcessData::ByteVector;
    // Code 1 stands for a missing key and code 2 for a value that does not convert or does not
    // fit, such as 3 mask bytes for a 2 x 2 mask. Two rows differ: PVD without its ratio and
    // oxidation without its micron conversion give 2 although the key is absent, so these two must
    // not be moved to the presence check.
    const CodeCase cases[] = {
        {"type 20", 20, {}, {}, 3},
        {"type 10000", 10000, {}, {}, 3},
        {"type -1", -1, {}, {}, 3},
        {"photolithography without material", 0, {"Material_Id"}, {}, 1},
        {"photolithography mask shorter than its size",
         0,
         {},
         {{"Top Mask", QVariant::fromValue(Bytes{1, 0, 1})}},
         2},
        {"photolithography bottom size without bits",
         0,
         {},
         {{"Bottom Mask Width", 3u}, {"Bottom Mask Height", 1u}},
         2},
        {"wet etch without depth", 1, {"Depth"}, {}, 1},
        {"wet etch depth abc", 1, {}, {{"Depth", "abc"}}, 2},
        {"Moore deposition without thickness", 2, {"Thickness"}, {}, 1},
        {"Moore etching depth abc", 3, {}, {{"Depth", "abc"}}, 2},
        {"CVD without thickness", 4, {"Thickness"}, {}, 1},
        {"CVD material abc", 4, {}, {{"Material_Id", "abc"}}, 2},
        {"isotropic etching without material", 5, {"Material_Id"}, {}, 1},
        {"planarization minimum abc", 6, {}, {{"Minimum Height", "abc"}}, 2},
        {"electroplating without conductor", 7, {"Conducting Material_Id"}, {}, 1},
        {"electroplating thickness abc", 7, {}, {{"Film Thickness", "abc"}}, 2},
        {"doping without depth", 8, {"Doping Depth"}, {}, 1},
        {"spin coating height abc", 9, {}, {{"Maximum Height", "abc"}}, 2},
        {"save image without file name", 10, {"Filename"}, {}, 1},
        {"substrate without sizes", 11, {"Volume Size Z"}, {}, 1},
        {"box substrate without delta", 11, {"Substrate Delta Y"}, {}, 1},
        {"sphere without radius", 11, {}, {{"SphericalSubstrate", true}}, 1},
        {"substrate of size 0", 11, {}, {{"Volume Size Y", 0u}}, 2},
        {"box reaching out of the volume", 11, {}, {{"Substrate Delta Z", 3u}}, 2},
        {"box of size 0", 11, {}, {{"Substrate Size X", 0u}}, 2},
        {"PVD without ratio", 12, {"Horizontal to Vertical Ratio"}, {}, 2},
        {"PVD without thickness", 12, {"Thickness"}, {}, 1},
        {"RIE without direction", 13, {"EtchDirectionValue"}, {}, 1},
        {"ion implantation without depth", 14, {"Implantation Depth"}, {}, 1},
        {"oxidation without time flag", 15, {"OxidationTimeSet"}, {}, 1},
        {"oxidation without micron conversion", 15, {"Micron Conversion"}, {}, 2},
        {"oxidation time abc",
         15,
         {},
         {{"OxidationTimeSet", true},
          {"Oxidation Time", "abc"},
          {"Oxidation Pressure", 1.0},
          {"Oxidation Temperature", 1000.0}},
         2},
        {"oxidation by time without pressure",
         15,
         {},
         {{"OxidationTimeSet", true}, {"Oxidation Time", 1.0}, {"Oxidation Temperature", 1000.0}},
         1},
        {"isotropic deposition without film thickness", 16, {"Film Thickness"}, {}, 1},
        {"isotropic deposition film thickness abc", 16, {}, {{"Film Thickness", "abc"}}, 2},
        // Presence is checked before any value converts.
        {"missing and bad at once", 16, {"Material_Id"}, {{"Film Thickness", "abc"}}, 1},
        {"anisotropic deposition without ratio", 17, {"Horizontal to Vertical Ratio"}, {}, 1},
        {"anisotropic etching depth abc", 18, {}, {{"Etch Depth", "abc"}}, 2},
        {"random walk without threshold", 19, {"Doping Threshold"}, {}, 1},
        // 6 D dt / a^2 = 6 above 1: no stay probability.
        {"random walk without a stay probability", 19, {}, {{"Time Step Duration", 1.0}}, 2},
        // A key whose value the list file could not read counts as missing.
        {"random walk with an invalid cell size", 19, {}, {{"Cell Size", QVariant()}}, 1},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ApplicationContext context;
        RecordingHost host(&context);
        auto volume = addSample(context);
        const auto before = TestSupport::materialIds(*volume);
        Parameters parameters = fullParameters(c.type);
        for (const char* key : c.removed)
            parameters.erase(key);
        // The index operator also adds keys that the full set lacks, such as "Oxidation Time",
        // which the rows with the time flag need.
        for (const auto& change : c.changed)
            parameters[change.first] = change.second;
        const ProcessData data = step(c.type, parameters);

        EXPECT_EQ(ProcessExecutor(&data, volume, &host, &context).run(), c.expected);
        EXPECT_EQ(TestSupport::materialIds(*volume), before);
        // The answer -1 means that no operation is recorded for the volume. A step that recorded
        // itself before checking its values would show here.
        EXPECT_EQ(context.getVolumeOperationRegistry()->getLastOperation(volume->getId()), -1);
        EXPECT_FALSE(host.created);
        EXPECT_TRUE(host.requested.isEmpty());
        // The one object is the sample from addSample; a refused Create Substrate must not add a
        // second.
        EXPECT_EQ(context.getDocument()->getObjects().size(), 1u);
    }
}

// Steps refused with a reason beside their code, before anything changed.
TEST(ProcessExecutor, RefusedStepsSayWhy)
{
    // The cell count has to be compared in more than 32 bits. In 32 bits 2000^3 would wrap to
    // 3705032704 and 4294967295 * 16 to 4294967280, and both would pass as small enough.
    const struct
    {
        const char* name;
        int type;
        std::vector<std::pair<const char*, QVariant>> changed;
        const char* refusal;
    } cases[] = {
        // The kept band is minimum <= z < maximum: empty when the minimum
        // is not below the maximum (the dialog's defaults give 0 and 0).
        {"planarization at the dialog's defaults",
         6,
         {{"Maximum Height", 0u}, {"Minimum Height", 0u}},
         "the minimum height 0 is not below the maximum height 0, so no layer would be kept"},
        {"planarization minimum above maximum",
         6,
         {{"Maximum Height", 5u}, {"Minimum Height", 30u}},
         "the minimum height 30 is not below the maximum height 5, so no layer would be kept"},
        // 4294967295 * 4 * 4 and 2000^3 = 8 * 10^9 cells are both more than
        // the 2^32 - 1 a volume can count.
        {"substrate of 4294967295 x 4 x 4",
         11,
         {{"Volume Size X", 4294967295u}},
         "A cell volume of 4294967295 x 4 x 4 cells is too large: a volume holds at most "
         "4294967295 cells"},
        {"substrate of 2000 x 2000 x 2000",
         11,
         {{"Volume Size X", 2000u}, {"Volume Size Y", 2000u}, {"Volume Size Z", 2000u}},
         "A cell volume of 2000 x 2000 x 2000 cells is too large: a volume holds at most "
         "4294967295 cells"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ApplicationContext context;
        RecordingHost host(&context);
        auto volume = addSample(context);
        const auto before = TestSupport::materialIds(*volume);
        Parameters parameters = fullParameters(c.type);
        for (const auto& change : c.changed)
            parameters[change.first] = change.second;
        const ProcessData data = step(c.type, parameters);

        // The executor is a named local here because the refusal text is asked of the same object
        // after run().
        ProcessExecutor executor(&data, volume, &host, &context);
        EXPECT_EQ(executor.run(), ProcessExecutor::InvalidValue);
        // The text is compared in full, including the numbers taken from the step, so a change of
        // wording in the executor needs the same change in this table.
        EXPECT_EQ(executor.getRefusal(), QString(c.refusal));
        EXPECT_EQ(TestSupport::materialIds(*volume), before);
        EXPECT_EQ(context.getVolumeOperationRegistry()->getLastOperation(volume->getId()), -1);
        EXPECT_FALSE(host.created);
    }
}

// A simulation step against its menu operation: the operation id and the
// values it is given.
struct MenuCase
{
    const char* name;
    int type;
    // The id the registry must hold after the step. It is a different numbering from the step
    // types, and two types can share one: types 4 and 16 both record 13.
    int operationId;
    // A factory and not a finished operation, because an operation is built with its context and
    // each row gets its own context only when it runs.
    std::function<boost::shared_ptr<Core::Operations::Operation>(ApplicationContext*)> operation;
    // Only the lattice etch leaves the lattice matching the cells.
    bool latticeStale = true;
    // Changes to the step's full parameters.
    Parameters changed = {};
};

// Wraps an operation type and its values as a factory for MenuCase. The values are captured by
// copy, so the factory stays usable after menuCases() has returned. It fits operations whose
// constructor needs the context alone and which take their values through setParameters.
template <typename Operation, typename Values>
std::function<boost::shared_ptr<Core::Operations::Operation>(ApplicationContext*)>
menu(Values values)
{
    return [values](ApplicationContext* context) {
        auto operation = boost::make_shared<Operation>(context);
        operation->setParameters(values);
        return operation;
    };
}

// Covers each step whose cells can be compared with a menu operation. Types 10 and 11 are left to
// their own tests, as one saves an image and the other makes a new volume, and type 19 is random.
std::vector<MenuCase> menuCases()
{
    using namespace Core::Operations;
    // This operation takes a name beside the context, so menu() does not fit. CVD and Isotropic
    // Deposition are the same operation under two names, which is why both rows expect id 13.
    const auto isotropic = [](const char* name, IsotropicFilmDepositionParameters values) {
        return [name, values](ApplicationContext* context) {
            auto operation = boost::make_shared<IsotropicFilmDepositionOperation>(context, name);
            operation->setParameters(values);
            return boost::shared_ptr<Operation>(operation);
        };
    };
    // Only the two values of the thickness path are set. The rest keep their defaults, matching a
    // step whose time flag is off.
    SimpleSiOxidationParameters oxidation;
    oxidation.oxideThickness = 0.03;
    oxidation.micronConversion = 100.0;
    SimplePhysicalVaporDepositionParameters pvd;
    pvd.material = 3;
    pvd.thickness = 2;
    // The step stores 0.5 as a double and the operation takes a float. Fractions such as 0.5 and
    // 1.5 are exact in both, so no rounding can make the two runs differ.
    pvd.horizontalRatio = 0.5f;
    pvd.depositOn = 1;
    IonImplantationParameters implant;
    implant.dopant = 14;
    implant.implantationDepth = 2;
    implant.verticalSpread = 0.5f;
    implant.annealingDistance = 1;
    PhotolithographyParameters lithography;
    lithography.material = 3;
    // The same pattern as the bytes 1, 0, 0, 1 in fullParameters(). The bottom mask is left at its
    // default, the counterpart of the step's empty one.
    lithography.topMask.bits = {true, false, false, true};
    lithography.topMask.width = 2;
    lithography.topMask.height = 2;
    SimpleReactiveIonEtchingParameters rie;
    rie.material = 1;
    rie.depth = 2;
    rie.directions = SimpleReactiveIonEtchingParameters::etchFromTop;
    // The brace lists follow the field order of each parameter struct, which is not the order of
    // the step's keys: planarization takes the maximum before the minimum, and electroplating the
    // deposited material 9, then the conductor 5, then the thickness 2.
    return {
        {"Photolithography", 0, 20, menu<PhotolithographyOperation>(lithography)},
        {"Moore deposition", 2, 18,
         menu<MooreNeighborhoodDepositionOperation>(MooreNeighborhoodParameters{3, 2})},
        // A thickness of 3.9 grows 3 layers: truncated toward zero.
        {"Moore deposition of 3.9",
         2,
         18,
         menu<MooreNeighborhoodDepositionOperation>(MooreNeighborhoodParameters{3, 3}),
         true,
         {{"Thickness", 3.9f}}},
        {"Moore etching", 3, 19,
         menu<MooreNeighborhoodEtchingOperation>(MooreNeighborhoodParameters{1, 1})},
        {"Planarization", 6, 22, menu<PlanarizationOperation>(PlanarizationParameters{6, 1})},
        {"Spin coating", 9, 23, menu<SpinCoatingOperation>(SpinCoatingParameters{4, 6})},
        {"Simple RIE", 13, 30, menu<SimpleReactiveIonEtchingOperation>(rie)},
        {"CVD", 4, 13, isotropic("CVD", {3, 1.5f})},
        {"Isotropic etching", 5, 14,
         menu<IsotropicFilmEtchingOperation>(IsotropicFilmEtchingParameters{1, 2})},
        {"Electroplating", 7, 15,
         menu<ElectrodepositionOperation>(ElectrodepositionParameters{9, 5, 2})},
        {"Doping", 8, 17, menu<DopingOperation>(SimpleDopingParameters{14, 2, {}})},
        {"PVD", 12, 31, menu<SimplePhysicalVaporDepositionOperation>(pvd)},
        {"Ion implantation", 14, 3, menu<IonImplantationOperation>(implant)},
        {"Si oxidation", 15, 26, menu<SimpleSiOxidationOperation>(oxidation)},
        {"Isotropic deposition", 16, 13, isotropic("Isotropic Deposition", {3, 1.5f})},
        {"Anisotropic deposition", 17, 27,
         menu<AnisotropicFilmDepositionOperation>(AnisotropicFilmDepositionParameters{3, 2, 0.5f})},
        {"Si wet etching", 1, 28, menu<AtomisticSiWetEtchingOperation>(WetEtchParameters{1.0}),
         false},
        {"Anisotropic etching", 18, 32,
         menu<AnisotropicFilmEtchingOperation>(AnisotropicFilmEtchingParameters{1, 2, 0.5f})},
    };
}

// Each row runs twice on equal samples in separate contexts, once through the menu operation and
// once through the executor. The menu result is the expected value, so no cell lists need to be
// kept in the test.
TEST(ProcessExecutor, EachSimulationStepLeavesTheCellsOfItsMenuOperationAndRecordsItself)
{
    for (const MenuCase& c : menuCases()) {
        SCOPED_TRACE(c.name);
        // Through the Simulation menu's operation, on the document's only
        // volume.
        ApplicationContext menuContext;
        auto menuVolume = addSample(menuContext);
        const auto before = TestSupport::materialIds(*menuVolume);
        auto operation = c.operation(&menuContext);
        menuContext.currentOperation = operation;
        operation->start();
        const auto expected = TestSupport::materialIds(*menuVolume);
        // Two runs that both did nothing would also agree, so the menu run must change the sample
        // first. A failure here ends the whole test and the remaining rows are not run.
        ASSERT_NE(expected, before) << "the sample must show the step";

        ApplicationContext context;
        RecordingHost host(&context);
        auto volume = addSample(context);
        VolumeOperationRegistry* registry = context.getVolumeOperationRegistry();
        // A volume without an entry already counts as needing a rebuild. Clearing the flag first
        // makes sure that a stale lattice reported afterwards comes from the step itself.
        registry->setLatticeDirty(false, volume->getId());
        Parameters parameters = fullParameters(c.type);
        for (const auto& change : c.changed)
            parameters[change.first] = change.second;
        const ProcessData data = step(c.type, parameters);
        const Executed result = execute(data, context, volume, host);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.cells, expected);
        EXPECT_EQ(registry->getLastOperation(volume->getId()), c.operationId);
        // Every step that changes cells leaves the lattice behind them.
        EXPECT_EQ(registry->needsLatticeRebuild(volume->getId()), c.latticeStale);
        // These steps work on the volume they were given and must not hand a new one to the host.
        EXPECT_FALSE(host.created);
    }
}

TEST(ProcessExecutor, TheLastStepWinsAndOptionalSpreadDefaultsToZero)
{
    ApplicationContext context;
    RecordingHost host(&context);
    auto volume = addSample(context);
    Parameters implant = fullParameters(14);
    // The spread is the one key of this step that may be absent: the run still gives 0, where a
    // missing "Implantation Depth" gives 1.
    implant.erase("Vertical Spread");
    const ProcessData first = step(14, implant);
    const ProcessData second = step(5, fullParameters(5));
    EXPECT_EQ(execute(first, context, volume, host).code, 0);
    EXPECT_EQ(context.getVolumeOperationRegistry()->getLastOperation(volume->getId()), 3);
    EXPECT_EQ(execute(second, context, volume, host).code, 0);
    // The registry holds a single id per volume, so the 3 left by the implantation is replaced by
    // the 14 of the etching.
    EXPECT_EQ(context.getVolumeOperationRegistry()->getLastOperation(volume->getId()), 14);
}

// Whether the lattice was rebuilt is judged by identity: the same lattice object after an etch
// means it was reused, another one means it was built anew. The order etch, etch, deposition, etch
// gives one case of each after the first build.
TEST(ProcessExecutor, WetEtchRebuildsOnlyALatticeThatOtherStepsMadeStale)
{
    ApplicationContext context;
    RecordingHost host(&context);
    auto volume = addSample(context);
    const ProcessData etch = step(1, fullParameters(1));
    const ProcessData cvd = step(4, fullParameters(4));
    VolumeOperationRegistry* registry = context.getVolumeOperationRegistry();

    // No entry yet: the lattice is built first.
    ASSERT_FALSE(volume->getSiLattice());
    EXPECT_EQ(execute(etch, context, volume, host).code, 0);
    const auto first = volume->getSiLattice();
    ASSERT_TRUE(first);
    EXPECT_FALSE(registry->needsLatticeRebuild(volume->getId()));
    // Nothing but the etch itself has changed cells since the lattice was built, and the etch
    // keeps the two in step, so no rebuild may happen here.
    EXPECT_EQ(execute(etch, context, volume, host).code, 0);
    EXPECT_EQ(volume->getSiLattice(), first);
    // A deposition changes cells, so the next etch builds a new lattice.
    EXPECT_EQ(execute(cvd, context, volume, host).code, 0);
    EXPECT_TRUE(registry->needsLatticeRebuild(volume->getId()));
    EXPECT_EQ(execute(etch, context, volume, host).code, 0);
    EXPECT_NE(volume->getSiLattice(), first);
    EXPECT_EQ(registry->getLastOperation(volume->getId()), 28);
}

// The walk is random (no seed in a list), so its cells are not compared;
// its trace is the particle counts it keeps and its record.
TEST(ProcessExecutor, RandomWalkDopingKeepsItsParticleCountsAndRecordsItself)
{
    ApplicationContext context;
    RecordingHost host(&context);
    auto volume = addSample(context);
    VolumeOperationRegistry* registry = context.getVolumeOperationRegistry();
    // Cleared beforehand so that the stale flag checked at the end can only have been set by the
    // walk.
    registry->setLatticeDirty(false, volume->getId());
    const ProcessData walk = step(19, fullParameters(19));
    EXPECT_EQ(execute(walk, context, volume, host).code, 0);
    // The counts are stored on the volume under a name made from the dopant, so the 14 here must
    // match the step's "Material_Id".
    EXPECT_TRUE(
        volume->getProperty(Core::Operations::RandomWalkDoping::getFieldName(14)).isValid());
    EXPECT_EQ(registry->getLastOperation(volume->getId()), 36);
    EXPECT_TRUE(registry->needsLatticeRebuild(volume->getId()));
}

// The executor is started with no volume, and the new one arrives through the host's
// setCellVolume. Size, position and cells are then read from there.
TEST(ProcessExecutor, CreateSubstrateBuildsTheRunsVolume)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, QVariant>> changed;
        // Takes the material key out after the changes. The step then still succeeds and gives a
        // volume of the full size with each cell 0.
        bool withoutMaterial;
        unsigned sx, sy, sz;
        TestSupport::MaterialAt cells;
    };
    // The displaced box ends exactly at the volume's far corner: 1 + 2 = 3 in x, 2 + 1 = 3 in y
    // and 3 + 1 = 4 in z. Touching the border is therefore allowed, while one cell more is refused
    // with code 2 in the table of invalid steps.
    const Case cases[] = {
        // Box 4 x 4 x 2 from the bottom of a 4 x 4 x 4 volume: silicon at
        // z = 0 and 1.
        {"box", {}, false, 4, 4, 4, [](unsigned, unsigned, unsigned z) { return z < 2 ? 1u : 0u; }},
        // Box 2 x 1 x 1 at (1, 2, 3) of a 3 x 3 x 4 volume.
        {"displaced box",
         {{"Volume Size X", 3u},
          {"Volume Size Y", 3u},
          {"Substrate Size X", 2u},
          {"Substrate Size Y", 1u},
          {"Substrate Size Z", 1u},
          {"Substrate Delta X", 1u},
          {"Substrate Delta Y", 2u},
          {"Substrate Delta Z", 3u},
          {"Material_Id", 3u}},
         false,
         3,
         3,
         4,
         [](unsigned x, unsigned y, unsigned z) { return x >= 1 && y == 2 && z == 3 ? 3u : 0u; }},
        // Radius 1 around (2, 2, 2): the centre and its six face
        // neighbours (distance 1); the edge neighbours lie sqrt(2) away.
        {"sphere",
         {{"SphericalSubstrate", true},
          {"Volume Size X", 5u},
          {"Volume Size Y", 5u},
          {"Volume Size Z", 5u},
          {"Substrate Center X", 2u},
          {"Substrate Center Y", 2u},
          {"Substrate Center Z", 2u},
          {"Substrate Radius", 1u}},
         false,
         5,
         5,
         5,
         [](unsigned x, unsigned y, unsigned z) {
             const int d = (int(x) - 2) * (int(x) - 2) + (int(y) - 2) * (int(y) - 2) +
                           (int(z) - 2) * (int(z) - 2);
             // The squared distance is compared with the squared radius, so no root is needed.
             // Cell (1, 2, 2) gives 1 and is filled; cell (1, 1, 2) gives 2 and stays empty.
             return d <= 1 ? 1u : 0u;
         }},
        {"without material", {}, true, 4, 4, 4, [](unsigned, unsigned, unsigned) { return 0u; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplicationContext context;
        RecordingHost host(&context);
        Parameters parameters = fullParameters(11);
        for (const auto& change : c.changed)
            parameters[change.first] = change.second;
        if (c.withoutMaterial)
            parameters.erase("Material_Id");
        // Each row gets a corner away from the origin, with a negative and a fractional part. It
        // moves the volume in space but must not shift the cells inside it, which are compared by
        // index.
        parameters["Lower Left Front Corner"] = QVariant::fromValue(Util::Vector3D(1, -2, 0.5));
        const ProcessData data = step(11, parameters);
        // The run may have no volume yet.
        EXPECT_EQ(ProcessExecutor(&data, {}, &host, &context).run(), 0);
        // The checks below read through this pointer, so the test has to stop here if no volume
        // was handed over.
        ASSERT_TRUE(host.created);
        EXPECT_EQ(host.created->getSizeX(), c.sx);
        EXPECT_EQ(host.created->getSizeY(), c.sy);
        EXPECT_EQ(host.created->getSizeZ(), c.sz);
        EXPECT_EQ(host.created->getPosition().y, -2.0);
        EXPECT_EQ(TestSupport::materialIds(*host.created),
                  TestSupport::cellIds(c.sx, c.sy, c.sz, c.cells));
        // This document started without a sample, so the single object is the volume the host
        // added.
        EXPECT_EQ(context.getDocument()->getObjects().size(), 1u);
        EXPECT_TRUE(
            context.getVolumeOperationRegistry()->needsLatticeRebuild(host.created->getId()));
        EXPECT_EQ(context.getVolumeOperationRegistry()->getLastOperation(host.created->getId()),
                  -1);
    }
}

// The Save Image step runs on a worker and reaches the host's thread through
// a blocking queued call; the worker waits for its answer.
TEST(ProcessExecutor, SaveImageAsksTheHostsThreadAndFailsWhenNothingWasWritten)
{
    // The flag written is what the host will answer. An empty file name is passed on and succeeds,
    // unlike a missing "Filename" key, which gives code 1 before the host is asked.
    struct Case
    {
        QString file;
        bool written;
        int expected;
    };
    for (const Case& c :
         {Case{"shot.png", true, 0}, Case{"", true, 0}, Case{"/no/such/dir/x.png", false, 2}}) {
        SCOPED_TRACE(c.file.toStdString());
        ApplicationContext context;
        RecordingHost host(&context);
        host.answer = c.written;
        auto volume = addSample(context);
        const ProcessData data = step(10, {{"Filename", c.file}});
        // The value -1 means that the worker has not finished. The codes expected here are 0 and
        // 2, so a result cannot be mistaken for it.
        std::atomic<int> code{-1};
        // The lambda refers to locals of this loop body. They stay valid because the worker is
        // joined before the body ends.
        std::thread worker([&]() { code = ProcessExecutor(&data, volume, &host, &context).run(); });
        // The queued call is delivered only while the host's thread handles events. Joining
        // straight away would block both threads for good, the worker waiting for its answer and
        // this thread for the worker. Each round handles events for at most about 10 ms before it
        // looks at the code again.
        while (code.load() == -1)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        worker.join();
        EXPECT_EQ(code.load(), c.expected);
        // Exactly one request, with the file name passed on unchanged, also in the case where
        // nothing gets written.
        EXPECT_EQ(host.requested, QStringList{c.file});
        EXPECT_TRUE(host.calledOnOwnThread);
        // Saving an image changes no cells, so the step leaves no operation recorded for the
        // volume.
        EXPECT_EQ(context.getVolumeOperationRegistry()->getLastOperation(volume->getId()), -1);
    }
}

} // namespace
