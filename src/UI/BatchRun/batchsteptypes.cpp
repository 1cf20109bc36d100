/*
 * Turns the step types of a batch run into a table: for each type a name, the keys of its values,
 * old key names and a function that runs it on a ProcessExecutor. batchStepType builds the table
 * once through describe and indexes it by type number. Most run functions come from simulation,
 * which has the executor fill a parameter struct through BatchField converters and then starts the
 * operation. Three steps with extra checks or two modes do this by hand, and three others call a
 * method of the executor directly.
 */
#include "UI/BatchRun/batchsteptypes.h"

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdeposition.h"
#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetching.h"
#include "Core/Operations/DopingOperation/simpledoping.h"
#include "Core/Operations/ElectrodepositionOperation/electrodeposition.h"
#include "Core/Operations/IonImplantationOperation/ionimplantation.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetching.h"
#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddeposition.h"
#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetching.h"
#include "Core/Operations/PhotolithographyOperation/photolithography.h"
#include "Core/Operations/PlanarizationOperation/planarization.h"
#include "Core/Operations/RandomWalkDopingOperation/randomwalkdoping.h"
#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordeposition.h"
#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetching.h"
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidation.h"
#include "Core/Operations/SpinCoatingOperation/spincoating.h"
#include "Core/Operations/operationids.h"
#include "UI/BatchRun/processdata.h"
#include "UI/BatchRun/processexecutor.h"
#include "Util/vector3d.h"

#include <QColor>
#include <QMetaType>

namespace Ui {

namespace BatchKeys {

// For the base "Film" this gives "Film_Id". The key lists, the old-name maps and the fields that
// read a material all build the key here, so they cannot drift apart.
QString idOf(const char* base)
{
    return QString::fromLatin1(base) + QStringLiteral("_Id");
}

QString colorOf(const char* base)
{
    return QString::fromLatin1(base) + QStringLiteral("_Color");
}

} // namespace BatchKeys

namespace {

namespace K = BatchKeys;
namespace T = BatchTypes;

using Keys = std::vector<BatchKey>;

// Builds a key from a Latin-1 name, the meta-type id of its value and the flag that says whether
// it is shown.
BatchKey key(const char* name, int valueType, bool shown)
{
    return {QString::fromLatin1(name), valueType, shown};
}

// A material's id (hidden unless idShown), its name and its colour.
Keys material(const char* base, bool idShown = false)
{
    // One base yields three keys: "Film" gives "Film_Id", "Film" and "Film_Color". The run
    // functions in the table read only the id; the name and colour accompany it.
    return {{K::idOf(base), QMetaType::UInt, idShown},
            key(base, QMetaType::QString, true),
            {K::colorOf(base), QMetaType::QColor, false}};
}

Keys join(Keys a, const Keys& b)
{
    // The first list is taken by value, so the caller's list stays as it was. Order is kept and
    // duplicates are not removed. Electroplating nests two calls: one thickness key and two
    // materials of three keys each make seven keys.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::map<QString, QString> oldId(const char* oldName, const char* base)
{
    // Maps one old key name to the id key in use now. A step with two such names, like
    // electroplating, writes its map out instead, and a step with none has an empty one.
    return {{QString::fromLatin1(oldName), K::idOf(base)}};
}

namespace Ops = Core::Operations;
namespace Ids = Core::Operations::OperationIds;

// Fields onto a member of the parameter struct, converted as the type says.
template <typename P, typename M>
BatchField<P> asUInt(const QString& key, M P::*member, bool required = true)
{
    // The lambda captures the member pointer by value, so the field can outlive this call. Only
    // the conversion to unsigned is reported through ok; the cast to M is not range-checked, which
    // is why steps with a signed target read into an unsigned first. After a failed conversion the
    // member holds 0, so the struct must not be used once a field has returned false.
    return {key, required, [member](P& values, const QVariant& value) {
                bool ok = false;
                values.*member = static_cast<M>(value.toUInt(&ok));
                return ok;
            }};
}

template <typename P> BatchField<P> asFloat(const QString& key, float P::*member)
{
    // Always a required field, unlike the other floating-point converters, which let the caller
    // choose. It also serves keys listed as Double, such as the CVD thickness, whose value is then
    // rounded to float precision.
    return {key, true, [member](P& values, const QVariant& value) {
                bool ok = false;
                values.*member = value.toFloat(&ok);
                return ok;
            }};
}

template <typename P>
BatchField<P> asDouble(const QString& key, double P::*member, bool required = true)
{
    // Keeps full double precision; the oxidation step uses it for its pressure, temperature, time
    // and thickness.
    return {key, required, [member](P& values, const QVariant& value) {
                bool ok = false;
                values.*member = value.toDouble(&ok);
                return ok;
            }};
}

// A double narrowed to the member's float.
template <typename P>
BatchField<P> asDoubleToFloat(const QString& key, float P::*member, bool required = true)
{
    // Differs from asFloat in going through double first and in allowing an optional field, as PVD
    // needs for its horizontal ratio.
    return {key, required, [member](P& values, const QVariant& value) {
                bool ok = false;
                values.*member = static_cast<float>(value.toDouble(&ok));
                return ok;
            }};
}

// A layer count from a length in cells, truncated toward zero; a value no
// count can hold does not convert.
template <typename P> BatchField<P> asLayers(const QString& key, unsigned P::*member)
{
    return {key, true, [member](P& values, const QVariant& value) {
                bool ok = false;
                const float length = value.toFloat(&ok);
                // Written as a negated range so that NaN, which fails every comparison, is refused
                // too. The upper bound is 2 to the power 32, exact as a float, whereas the largest
                // unsigned would round up to it. So 3.9 gives 3 layers, while -0.5 and 4294967296
                // are refused, and a refused value leaves the member untouched.
                if (!ok || !(length >= 0.0f && length < 4294967296.0f))
                    return false;
                values.*member = static_cast<unsigned>(length);
                return true;
            }};
}

// A step that fills its struct from the fields and runs Simulation.
template <typename Simulation, typename P>
std::function<int(ProcessExecutor&)> simulation(int operationId, std::vector<BatchField<P>> fields)
{
    // The operation id and the fields are copied into the returned function, which lives on in the
    // table after describe has returned. P is deduced from the field vector, so callers name only
    // the Simulation type.
    return [operationId, fields](ProcessExecutor& executor) {
        // A new struct for each run, so no value carries over from an earlier step of the same
        // type.
        P values;
        const int code = executor.fill(fields, values);
        // A failed fill ends the step with the executor's own code, before any simulation starts.
        if (code != ProcessExecutor::Success)
            return code;
        return executor.simulate<Simulation>(values, operationId);
    };
}

// CVD and isotropic deposition differ only in the key of their thickness.
std::function<int(ProcessExecutor&)> isotropicDeposition(const char* thicknessKey)
{
    using P = Ops::IsotropicFilmDepositionParameters;
    // Both steps run the same operation under the same operation id. Only the key passed in
    // differs: Thickness for CVD, FilmThickness for isotropic deposition.
    return simulation<Ops::IsotropicFilmDeposition>(
        Ids::IsotropicDeposition,
        std::vector<BatchField<P>>{asUInt(K::idOf(K::Material), &P::material),
                                   asFloat(thicknessKey, &P::thickness)});
}

// A mask held as one byte per bit; a value of another type is no mask.
std::vector<bool> maskBits(const QVariant& value)
{
    std::vector<bool> bits;
    // The empty result for a wrong type then fails the size test in runPhotolithography, unless
    // the stated width times height is zero.
    if (!value.canConvert<ProcessData::ByteVector>())
        return bits;
    const ProcessData::ByteVector bytes = value.value<ProcessData::ByteVector>();
    bits.reserve(bytes.size());
    for (unsigned char byte : bytes)
        bits.push_back(byte != 0);
    return bits;
}

// Reads the step in two stages: first raw unsigned numbers and unconverted masks into a local
// struct, then, once the sizes agree, into the operation's parameters. The masks can only be
// checked when their widths and heights are known too, which a single-field converter cannot see.
int runPhotolithography(ProcessExecutor& executor)
{
    using P = Ops::PhotolithographyParameters;
    // Serves as the struct that fill writes to. The numbers are unsigned here because the
    // operation's own members are signed, and a large value has to be seen before it is cast.
    struct Read
    {
        unsigned material = 0, topWidth = 0, topHeight = 0, bottomWidth = 0, bottomHeight = 0;
        QVariant top, bottom;
    } read;
    const auto mask = [](const char* key, QVariant Read::*member) {
        return BatchField<Read>{QString::fromLatin1(key), true,
                                [member](Read& values, const QVariant& value) {
                                    // Accepts a value of any type and keeps it as it is; maskBits
                                    // judges the type afterwards.
                                    values.*member = value;
                                    return true;
                                }};
    };
    const int code = executor.fill(
        std::vector<BatchField<Read>>{
            asUInt(K::idOf(K::Material), &Read::material), mask(K::TopMask, &Read::top),
            asUInt(K::TopMaskHeight, &Read::topHeight), asUInt(K::TopMaskWidth, &Read::topWidth),
            mask(K::BottomMask, &Read::bottom), asUInt(K::BottomMaskHeight, &Read::bottomHeight),
            asUInt(K::BottomMaskWidth, &Read::bottomWidth)},
        read);
    // Only a missing parameter is passed on as such here. Any other failure falls through to the
    // combined test below and is reported as InvalidValue.
    if (code == ProcessExecutor::MissingParameter)
        return code;
    // The size test multiplies in 64 bits. In 32 bits a width and height of 65536 each would give
    // 2 to the power 32, which wraps to 0 and would match an empty mask.
    P values;
    values.topMask.bits = maskBits(read.top);
    values.bottomMask.bits = maskBits(read.bottom);
    // A mask whose bits do not fill its width times height would be read
    // past its end.
    if (code != ProcessExecutor::Success || read.material > 0x7fffffffu ||
        values.topMask.bits.size() != std::uint64_t(read.topWidth) * read.topHeight ||
        values.bottomMask.bits.size() != std::uint64_t(read.bottomWidth) * read.bottomHeight)
        return ProcessExecutor::InvalidValue;
    // Fits an int, as ids above 0x7fffffff were refused above.
    values.material = static_cast<int>(read.material);
    values.topMask.width = static_cast<int>(read.topWidth);
    values.topMask.height = static_cast<int>(read.topHeight);
    values.bottomMask.width = static_cast<int>(read.bottomWidth);
    values.bottomMask.height = static_cast<int>(read.bottomHeight);
    return executor.simulate<Ops::Photolithography>(values, Ids::Photolithography);
}

// Goes through a local struct rather than simulation, because asUInt would cast the depth to the
// signed member without a range check.
int runSimpleRie(ProcessExecutor& executor)
{
    using P = Ops::SimpleReactiveIonEtchingParameters;
    struct Read
    {
        unsigned material = 0, depth = 0, directions = 0;
    } read;
    const int code = executor.fill(
        std::vector<BatchField<Read>>{asUInt(K::idOf(K::Material), &Read::material),
                                      asUInt(K::EtchDepth, &Read::depth),
                                      asUInt(K::EtchDirectionValue, &Read::directions)},
        read);
    if (code != ProcessExecutor::Success)
        return code;
    // The largest int. A depth of 2147483648 still fits the unsigned field but would turn negative
    // in the cast below, so it is refused.
    if (read.depth > 0x7fffffffu)
        return ProcessExecutor::InvalidValue;
    P values;
    values.material = read.material;
    values.depth = static_cast<int>(read.depth);
    // Keeps the low eight bits only: 0x1f3 becomes 0xf3.
    values.directions = static_cast<std::uint8_t>(read.directions & 0xffu);
    return executor.simulate<Ops::SimpleReactiveIonEtching>(values, Ids::SimpleRie);
}

// Fills the struct in two passes, since the keys that are required depend on a flag that has to be
// read first. With the flag set, pressure, temperature and time are needed and a thickness is not
// read; without it, the thickness is needed and those three are not read.
int runSiOxidation(ProcessExecutor& executor)
{
    using P = Ops::SimpleSiOxidationParameters;
    P values;
    const BatchField<P> timeSet{QString::fromLatin1(K::OxidationTimeSet), true,
                                [](P& target, const QVariant& value) {
                                    // toBool reports no failure, so a value that cannot be
                                    // converted counts as false and selects the thickness mode.
                                    target.timeGiven = value.toBool();
                                    return true;
                                }};
    // A step without the flag ends here, as the mode could not be chosen.
    int code = executor.fill(std::vector<BatchField<P>>{timeSet}, values);
    if (code != ProcessExecutor::Success)
        return code;
    // The keys of the mode the step was given in; the micron conversion is
    // read in both but may not be missing only when it converts.
    const std::vector<BatchField<P>> fields =
        values.timeGiven
            ? std::vector<BatchField<P>>{asDouble(K::MicronConversion, &P::micronConversion, false),
                                         asDouble(K::OxidationPressure, &P::pressure),
                                         asDouble(K::OxidationTemperature, &P::temperature),
                                         asDouble(K::OxidationTime, &P::oxidationTime)}
            : std::vector<BatchField<P>>{asDouble(K::MicronConversion, &P::micronConversion, false),
                                         asDouble(K::OxidationThickness, &P::oxideThickness)};
    // Writes to the same struct as the first pass. No field in either list touches timeGiven, so
    // the mode read above reaches the simulation.
    code = executor.fill(fields, values);
    if (code != ProcessExecutor::Success)
        return code;
    return executor.simulate<Ops::SimpleSiOxidation>(values, Ids::SiOxidation);
}

// Builds the rows in the order type, name, keys, old key names, run function. A row's position
// must equal its type number, because batchStepType uses the number as an index; a new type
// therefore needs its row at the matching place.
std::vector<BatchStepType> describe()
{
    const int d = QMetaType::Double, f = QMetaType::Float, u = QMetaType::UInt, i = QMetaType::Int,
              b = QMetaType::Bool, s = QMetaType::QString;
    // Unlike the built-in type ids above, Qt assigns the ids of these two custom types at run
    // time, so they have to be asked for here.
    const int vector = qMetaTypeId<Util::Vector3D>();
    const int bytes = qMetaTypeId<ProcessData::ByteVector>();
    // Shared by the rows whose only old name is that of the material's id.
    const auto oldMaterial = oldId("MaterialId", K::Material);
    const auto oldDoped = oldId("DopedMaterialId", K::DopedMaterial);
    // The keys and the fields of a row are separate lists that nothing ties together at compile
    // time: a renamed or added parameter must be changed in both. Not every key is read when the
    // step runs. The mask file names, the material colours and the etch direction text, for
    // example, have no field, and the order of the fields need not follow that of the keys.
    return {
        {T::Photolithography, QStringLiteral("Photolithography"),
         join(material(K::Material),
              {key(K::TopMask, bytes, false), key(K::TopMaskFile, s, true),
               key(K::TopMaskHeight, u, true), key(K::TopMaskWidth, u, true),
               key(K::BottomMask, bytes, false), key(K::BottomMaskFile, s, true),
               key(K::BottomMaskHeight, u, true), key(K::BottomMaskWidth, u, true)}),
         oldMaterial, runPhotolithography},
        {T::SiWetEtching,
         QStringLiteral("Si wet etching"),
         {key(K::Depth, d, true)},
         {},
         [](ProcessExecutor& executor) { return executor.runSiWetEtching(); }},
        {T::MooreDeposition, QStringLiteral("Moore deposition"),
         join({key(K::Thickness, u, true)}, material(K::Material)), oldMaterial,
         simulation<Ops::MooreNeighborhoodDeposition>(
             Ids::MooreDeposition,
             std::vector<BatchField<Ops::MooreNeighborhoodParameters>>{
                 asUInt(K::idOf(K::Material), &Ops::MooreNeighborhoodParameters::material),
                 asLayers(K::Thickness, &Ops::MooreNeighborhoodParameters::layers)})},
        {T::MooreEtching, QStringLiteral("Moore etching"),
         join({key(K::Depth, u, true)}, material(K::Material)), oldMaterial,
         simulation<Ops::MooreNeighborhoodEtching>(
             Ids::MooreEtching,
             std::vector<BatchField<Ops::MooreNeighborhoodParameters>>{
                 asUInt(K::idOf(K::Material), &Ops::MooreNeighborhoodParameters::material),
                 asLayers(K::Depth, &Ops::MooreNeighborhoodParameters::layers)})},
        {T::Cvd, QStringLiteral("CVD"), join({key(K::Thickness, d, true)}, material(K::Material)),
         oldMaterial, isotropicDeposition(K::Thickness)},
        {T::IsotropicEtching, QStringLiteral("Isotropic etching"),
         join({key(K::Depth, d, true)}, material(K::Material)), oldMaterial,
         simulation<Ops::IsotropicFilmEtching>(
             Ids::IsotropicEtching,
             std::vector<BatchField<Ops::IsotropicFilmEtchingParameters>>{
                 asUInt(K::idOf(K::Material), &Ops::IsotropicFilmEtchingParameters::material),
                 asFloat(K::Depth, &Ops::IsotropicFilmEtchingParameters::depth)})},
        {T::Planarization,
         QStringLiteral("Planarization"),
         {key(K::MaximumHeight, u, true), key(K::MinimumHeight, u, true)},
         {},
         simulation<Ops::Planarization>(
             Ids::Planarization,
             std::vector<BatchField<Ops::PlanarizationParameters>>{
                 asUInt(K::MaximumHeight, &Ops::PlanarizationParameters::maximumHeight),
                 asUInt(K::MinimumHeight, &Ops::PlanarizationParameters::minimumHeight)})},
        {T::Electroplating,
         QStringLiteral("Electroplating"),
         join(join({key(K::FilmThickness, d, true)}, material(K::ConductingMaterial)),
              material(K::DepositedMaterial)),
         {{QStringLiteral("ConductingMaterialId"), K::idOf(K::ConductingMaterial)},
          {QStringLiteral("DepositedMaterialId"), K::idOf(K::DepositedMaterial)}},
         simulation<Ops::Electrodeposition>(
             Ids::Electroplating,
             std::vector<BatchField<Ops::ElectrodepositionParameters>>{
                 asFloat(K::FilmThickness, &Ops::ElectrodepositionParameters::thickness),
                 asUInt(K::idOf(K::ConductingMaterial),
                        &Ops::ElectrodepositionParameters::conductingMaterial),
                 asUInt(K::idOf(K::DepositedMaterial),
                        &Ops::ElectrodepositionParameters::depositedMaterial)})},
        {T::Doping, QStringLiteral("Doping"),
         join({key(K::DopingDepth, f, true)}, material(K::DopedMaterial, true)), oldDoped,
         simulation<Ops::SimpleDoping>(
             Ids::Doping,
             std::vector<BatchField<Ops::SimpleDopingParameters>>{
                 asFloat(K::DopingDepth, &Ops::SimpleDopingParameters::depth),
                 asUInt(K::idOf(K::DopedMaterial), &Ops::SimpleDopingParameters::material)})},
        {T::SpinCoating, QStringLiteral("Spin Coating"),
         join(material(K::Material), {key(K::MaximumHeight, u, true)}), oldMaterial,
         simulation<Ops::SpinCoating>(
             Ids::SpinCoating,
             std::vector<BatchField<Ops::SpinCoatingParameters>>{
                 asUInt(K::MaximumHeight, &Ops::SpinCoatingParameters::height),
                 asUInt(K::idOf(K::Material), &Ops::SpinCoatingParameters::material)})},
        {T::SaveImage,
         QStringLiteral("Save Image"),
         {key(K::Filename, s, true)},
         {},
         [](ProcessExecutor& executor) { return executor.runSaveImage(); }},
        {T::CreateSubstrate, QStringLiteral("Create Substrate"),
         join(material(K::Material),
              {key(K::Corner, vector, true), key(K::VolumeSizeX, u, true),
               key(K::VolumeSizeY, u, true), key(K::VolumeSizeZ, u, true),
               key(K::Spherical, b, false), key(K::SubstrateSizeX, u, true),
               key(K::SubstrateSizeY, u, true), key(K::SubstrateSizeZ, u, true),
               key(K::SubstrateDeltaX, u, true), key(K::SubstrateDeltaY, u, true),
               key(K::SubstrateDeltaZ, u, true), key(K::SubstrateCenterX, u, false),
               key(K::SubstrateCenterY, u, false), key(K::SubstrateCenterZ, u, false),
               key(K::SubstrateRadius, u, false)}),
         oldMaterial, [](ProcessExecutor& executor) { return executor.runCreateSubstrate(); }},
        {T::Pvd, QStringLiteral("PVD"),
         join(join({key(K::Thickness, d, true)}, material(K::Material)),
              {key(K::DepositOnValue, i, false), key(K::DepositOn, s, true),
               key(K::HorizontalRatio, d, true)}),
         oldMaterial,
         simulation<Ops::SimplePhysicalVaporDeposition>(
             Ids::BatchPvd,
             std::vector<BatchField<Ops::SimplePhysicalVaporDepositionParameters>>{
                 asUInt(K::idOf(K::Material),
                        &Ops::SimplePhysicalVaporDepositionParameters::material),
                 asDoubleToFloat(K::Thickness,
                                 &Ops::SimplePhysicalVaporDepositionParameters::thickness),
                 asDoubleToFloat(K::HorizontalRatio,
                                 &Ops::SimplePhysicalVaporDepositionParameters::horizontalRatio,
                                 false),
                 {QString::fromLatin1(K::DepositOnValue), false,
                  [](Ops::SimplePhysicalVaporDepositionParameters& values, const QVariant& value) {
                      // Written out because depositOn is read with toInt and none of the helpers
                      // above does that. The field is optional, but a value that is present and
                      // does not convert is still reported as a failure.
                      bool ok = false;
                      values.depositOn = value.toInt(&ok);
                      return ok;
                  }}})},
        {T::SimpleRie, QStringLiteral("Simple RIE"),
         join(material(K::Material),
              {key(K::EtchDepth, u, true), key(K::EtchDirectionValue, i, false),
               key(K::EtchDirection, s, true)}),
         oldMaterial, runSimpleRie},
        {T::IonImplantation, QStringLiteral("Ion Implantation"),
         join({key(K::AnnealingDistance, f, true), key(K::ImplantationDepth, f, true),
               key(K::VerticalSpread, f, true)},
              material(K::DopedMaterial, true)),
         oldDoped,
         simulation<Ops::IonImplantation>(
             Ids::IonImplantation,
             std::vector<BatchField<Ops::IonImplantationParameters>>{
                 asFloat(K::AnnealingDistance, &Ops::IonImplantationParameters::annealingDistance),
                 asFloat(K::ImplantationDepth, &Ops::IonImplantationParameters::implantationDepth),
                 asUInt(K::idOf(K::DopedMaterial), &Ops::IonImplantationParameters::dopant),
                 {QString::fromLatin1(K::VerticalSpread), false,
                  [](Ops::IonImplantationParameters& values, const QVariant& value) {
                      // More lenient than asFloat: an invalid variant gives a spread of 0, and so
                      // does one that cannot be converted, since toFloat then returns 0. The
                      // converter never reports a failure, so this value alone cannot stop the
                      // step.
                      values.verticalSpread = value.isValid() ? value.toFloat() : 0.0f;
                      return true;
                  }}})},
        {T::SiOxidation,
         QStringLiteral("Si Oxidation"),
         {key(K::MicronConversion, d, true), key(K::OxidationPressure, d, false),
          key(K::OxidationTemperature, d, false), key(K::OxidationTime, d, false),
          key(K::OxidationTimeSet, b, false), key(K::OxidationThickness, d, true),
          key(K::OxidationThicknessSet, b, false)},
         {},
         runSiOxidation},
        {T::IsotropicDeposition, QStringLiteral("Isotropic Deposition"),
         join({key(K::FilmThickness, d, true)}, material(K::Material)), oldMaterial,
         isotropicDeposition(K::FilmThickness)},
        {T::AnisotropicDeposition, QStringLiteral("Anisotropic Deposition"),
         join({key(K::FilmThickness, d, true), key(K::HorizontalRatio, d, true)},
              material(K::Material)),
         oldMaterial,
         simulation<Ops::AnisotropicFilmDeposition>(
             Ids::BatchAnisotropicDeposition,
             std::vector<BatchField<Ops::AnisotropicFilmDepositionParameters>>{
                 asUInt(K::idOf(K::Material), &Ops::AnisotropicFilmDepositionParameters::material),
                 asFloat(K::FilmThickness, &Ops::AnisotropicFilmDepositionParameters::thickness),
                 asFloat(K::HorizontalRatio,
                         &Ops::AnisotropicFilmDepositionParameters::horizontalRatio)})},
        {T::AnisotropicEtching, QStringLiteral("Anisotropic Etching"),
         join({key(K::EtchDepth, d, true), key(K::HorizontalRatio, d, true)},
              material(K::Material)),
         oldMaterial,
         simulation<Ops::AnisotropicFilmEtching>(
             Ids::BatchAnisotropicEtching,
             std::vector<BatchField<Ops::AnisotropicFilmEtchingParameters>>{
                 asUInt(K::idOf(K::Material), &Ops::AnisotropicFilmEtchingParameters::material),
                 asFloat(K::EtchDepth, &Ops::AnisotropicFilmEtchingParameters::depth),
                 asFloat(K::HorizontalRatio,
                         &Ops::AnisotropicFilmEtchingParameters::horizontalRatio)})},
        {T::RandomWalkDoping,
         QStringLiteral("Doping (Random Walk CA)"),
         join(join({key(K::DiffusionCoefficient, d, true), key(K::CellSize, d, true),
                    key(K::TimeStepDuration, d, true), key(K::SurfaceConcentration, d, true)},
                   material(K::Material, true)),
              {key(K::DopingTime, d, true), key(K::DopingThreshold, d, true)}),
         {},
         simulation<Ops::RandomWalkDoping>(
             Ids::RandomWalkDoping,
             std::vector<BatchField<Ops::RandomWalkDopingParameters>>{
                 asFloat(K::CellSize, &Ops::RandomWalkDopingParameters::cellSize),
                 asFloat(K::TimeStepDuration, &Ops::RandomWalkDopingParameters::timeStep),
                 asFloat(K::DiffusionCoefficient,
                         &Ops::RandomWalkDopingParameters::diffusionCoefficient),
                 asUInt(K::idOf(K::Material), &Ops::RandomWalkDopingParameters::dopedMaterial),
                 asFloat(K::DopingTime, &Ops::RandomWalkDopingParameters::dopingTime),
                 asFloat(K::DopingThreshold,
                         &Ops::RandomWalkDopingParameters::thresholdConcentration),
                 asFloat(K::SurfaceConcentration,
                         &Ops::RandomWalkDopingParameters::surfaceConcentration)})},
    };
}

} // namespace

const BatchKey* BatchStepType::key(const QString& wanted) const
{
    // A linear search with an exact, case-sensitive match. The pointer refers into this object's
    // own key list, so it is valid only while that list lives unchanged; an unknown name gives
    // null, which the caller must test for.
    for (const BatchKey& candidate : keys)
        if (candidate.name == wanted)
            return &candidate;
    return nullptr;
}

const BatchStepType* batchStepType(int type)
{
    // Built on the first call, which C++ makes thread-safe, and constant afterwards. Pointers to
    // its rows and their keys therefore stay valid until the program's static objects are
    // destroyed.
    static const std::vector<BatchStepType> types = describe();
    // Must stand before the index below, which is not bounds-checked: a negative number cast to
    // size_t would become a huge index. The numbers isBatchType accepts have to match the rows of
    // describe.
    if (!isBatchType(type))
        return nullptr;
    return &types[static_cast<std::size_t>(type)];
}

} // namespace Ui
