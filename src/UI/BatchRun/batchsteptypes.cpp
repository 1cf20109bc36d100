#include "UI/BatchRun/batchsteptypes.h"

#include "UI/BatchRun/processdata.h"
#include "Util/vector3d.h"

#include <QColor>
#include <QMetaType>

namespace Ui {

namespace BatchKeys {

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

BatchKey key(const char* name, int valueType, bool shown)
{
    return {QString::fromLatin1(name), valueType, shown};
}

// A material's id (hidden unless idShown), its name and its colour.
Keys material(const char* base, bool idShown = false)
{
    return {{K::idOf(base), QMetaType::UInt, idShown},
            key(base, QMetaType::QString, true),
            {K::colorOf(base), QMetaType::QColor, false}};
}

Keys join(Keys a, const Keys& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::map<QString, QString> oldId(const char* oldName, const char* base)
{
    return {{QString::fromLatin1(oldName), K::idOf(base)}};
}

std::vector<BatchStepType> describe()
{
    const int d = QMetaType::Double, f = QMetaType::Float, u = QMetaType::UInt, i = QMetaType::Int,
              b = QMetaType::Bool, s = QMetaType::QString;
    const int vector = qMetaTypeId<Util::Vector3D>();
    const int bytes = qMetaTypeId<ProcessData::ByteVector>();
    const auto oldMaterial = oldId("MaterialId", K::Material);
    const auto oldDoped = oldId("DopedMaterialId", K::DopedMaterial);
    return {
        {T::Photolithography, QStringLiteral("Photolithography"),
         join(material(K::Material),
              {key(K::TopMask, bytes, false), key(K::TopMaskFile, s, true),
               key(K::TopMaskHeight, u, true), key(K::TopMaskWidth, u, true),
               key(K::BottomMask, bytes, false), key(K::BottomMaskFile, s, true),
               key(K::BottomMaskHeight, u, true), key(K::BottomMaskWidth, u, true)}),
         oldMaterial},
        {T::SiWetEtching, QStringLiteral("Si wet etching"), {key(K::Depth, d, true)}, {}},
        {T::MooreDeposition, QStringLiteral("Moore deposition"),
         join({key(K::Thickness, u, true)}, material(K::Material)), oldMaterial},
        {T::MooreEtching, QStringLiteral("Moore etching"),
         join({key(K::Depth, u, true)}, material(K::Material)), oldMaterial},
        {T::Cvd, QStringLiteral("CVD"), join({key(K::Thickness, d, true)}, material(K::Material)),
         oldMaterial},
        {T::IsotropicEtching, QStringLiteral("Isotropic etching"),
         join({key(K::Depth, d, true)}, material(K::Material)), oldMaterial},
        {T::Planarization,
         QStringLiteral("Planarization"),
         {key(K::MaximumHeight, u, true), key(K::MinimumHeight, u, true)},
         {}},
        {T::Electroplating,
         QStringLiteral("Electroplating"),
         join(join({key(K::FilmThickness, d, true)}, material(K::ConductingMaterial)),
              material(K::DepositedMaterial)),
         {{QStringLiteral("ConductingMaterialId"), K::idOf(K::ConductingMaterial)},
          {QStringLiteral("DepositedMaterialId"), K::idOf(K::DepositedMaterial)}}},
        {T::Doping, QStringLiteral("Doping"),
         join({key(K::DopingDepth, f, true)}, material(K::DopedMaterial, true)), oldDoped},
        {T::SpinCoating, QStringLiteral("Spin Coating"),
         join(material(K::Material), {key(K::MaximumHeight, u, true)}), oldMaterial},
        {T::SaveImage, QStringLiteral("Save Image"), {key(K::Filename, s, true)}, {}},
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
         oldMaterial},
        {T::Pvd, QStringLiteral("PVD"),
         join(join({key(K::Thickness, d, true)}, material(K::Material)),
              {key(K::DepositOnValue, i, false), key(K::DepositOn, s, true),
               key(K::HorizontalRatio, d, true)}),
         oldMaterial},
        {T::SimpleRie, QStringLiteral("Simple RIE"),
         join(material(K::Material),
              {key(K::EtchDepth, u, true), key(K::EtchDirectionValue, i, false),
               key(K::EtchDirection, s, true)}),
         oldMaterial},
        {T::IonImplantation, QStringLiteral("Ion Implantation"),
         join({key(K::AnnealingDistance, f, true), key(K::ImplantationDepth, f, true),
               key(K::VerticalSpread, f, true)},
              material(K::DopedMaterial, true)),
         oldDoped},
        {T::SiOxidation,
         QStringLiteral("Si Oxidation"),
         {key(K::MicronConversion, d, true), key(K::OxidationPressure, d, false),
          key(K::OxidationTemperature, d, false), key(K::OxidationTime, d, false),
          key(K::OxidationTimeSet, b, false), key(K::OxidationThickness, d, true),
          key(K::OxidationThicknessSet, b, false)},
         {}},
        {T::IsotropicDeposition, QStringLiteral("Isotropic Deposition"),
         join({key(K::FilmThickness, d, true)}, material(K::Material)), oldMaterial},
        {T::AnisotropicDeposition, QStringLiteral("Anisotropic Deposition"),
         join({key(K::FilmThickness, d, true), key(K::HorizontalRatio, d, true)},
              material(K::Material)),
         oldMaterial},
        {T::AnisotropicEtching, QStringLiteral("Anisotropic Etching"),
         join({key(K::EtchDepth, d, true), key(K::HorizontalRatio, d, true)},
              material(K::Material)),
         oldMaterial},
        {T::RandomWalkDoping,
         QStringLiteral("Doping (Random Walk CA)"),
         join(join({key(K::DiffusionCoefficient, d, true), key(K::CellSize, d, true),
                    key(K::TimeStepDuration, d, true), key(K::SurfaceConcentration, d, true)},
                   material(K::Material, true)),
              {key(K::DopingTime, d, true), key(K::DopingThreshold, d, true)}),
         {}},
    };
}

} // namespace

const BatchKey* BatchStepType::key(const QString& wanted) const
{
    for (const BatchKey& candidate : keys)
        if (candidate.name == wanted)
            return &candidate;
    return nullptr;
}

const BatchStepType* batchStepType(int type)
{
    static const std::vector<BatchStepType> types = describe();
    if (!isBatchType(type))
        return nullptr;
    return &types[static_cast<std::size_t>(type)];
}

} // namespace Ui
