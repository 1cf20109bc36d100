#pragma once

namespace Core {
namespace Operations {

// FactoryIds: the ids under which the operation factory builds an
// operation, one per menu action (the action's mapping in the main window).
// Ids without a constant here have no operation.
namespace FactoryIds {
constexpr unsigned Copy = 1;
constexpr unsigned CreateSubstrate = 2;
constexpr unsigned IonImplantation = 3;
constexpr unsigned Delete = 4;
constexpr unsigned ChangeViewingOptions = 6;
constexpr unsigned Move = 7;
constexpr unsigned ExtractFilm = 8;
constexpr unsigned Save = 9;
constexpr unsigned SaveAs = 10;
constexpr unsigned Open = 11;
constexpr unsigned GlueSubstrate = 12;
constexpr unsigned IsotropicDeposition = 13;
constexpr unsigned IsotropicFilmEtching = 14;
constexpr unsigned Electrodeposition = 15;
constexpr unsigned CutCellVolume = 16;
constexpr unsigned Doping = 17;
constexpr unsigned MooreDeposition = 18;
constexpr unsigned MooreEtching = 19;
constexpr unsigned Photolithography = 20;
constexpr unsigned Planarization = 22;
constexpr unsigned SpinCoating = 23;
constexpr unsigned BatchRun = 24;
constexpr unsigned SiOxidation = 26;
constexpr unsigned AnisotropicDeposition = 27;
constexpr unsigned BcaWetEtching = 28;
constexpr unsigned ContinuousWetEtching = 29;
constexpr unsigned SimpleRie = 30;
constexpr unsigned Pvd = 31;
constexpr unsigned AnisotropicEtching = 32;
constexpr unsigned Cvd = 33;
constexpr unsigned MaskedVolumeCut = 34;
constexpr unsigned RemoveMaskedCuts = 35;
constexpr unsigned RandomWalkDoping = 36;
constexpr unsigned ExportData = 37;
constexpr unsigned ModelExtraction = 1000;
} // namespace FactoryIds

} // namespace Operations
} // namespace Core
