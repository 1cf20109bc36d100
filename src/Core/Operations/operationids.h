#pragma once

namespace Core {
namespace Operations {

// OperationIds: the id an operation carries (Operation::getId) and a
// process step records per cell volume in the volume operation registry.
// Mostly the factory id of its menu entry; the deposition steps share
// IsotropicDeposition, and the cut planes use CreateSubstrate's id.
namespace OperationIds {
constexpr int CopyObjects = 1;
constexpr int CreateSubstrate = 2;
constexpr int CutCellVolume = 2;
constexpr int IonImplantation = 3;
constexpr int DeleteObjects = 4;
constexpr int ChangeVisualization = 6;
constexpr int MoveObjects = 7;
constexpr int ExtractFilm = 8;
constexpr int SaveDocument = 9;
constexpr int SaveDocumentAs = 10;
constexpr int OpenDocument = 11;
constexpr int GlueSubstrate = 12;
// Isotropic deposition, CVD, anisotropic deposition and etching and PVD.
constexpr int IsotropicDeposition = 13;
constexpr int IsotropicEtching = 14;
constexpr int Electroplating = 15;
constexpr int Doping = 17;
constexpr int MooreDeposition = 18;
constexpr int MooreEtching = 19;
constexpr int Photolithography = 20;
constexpr int Planarization = 22;
constexpr int SpinCoating = 23;
constexpr int SelectVolumes = 24;
constexpr int SiOxidation = 26;
constexpr int BcaWetEtching = 28;
constexpr int ContinuousWetEtching = 29;
constexpr int SimpleRie = 30;
constexpr int MaskedCut = 34;
constexpr int RemoveCuts = 35;
constexpr int RandomWalkDoping = 36;
constexpr int ExportData = 37;
// What a process-list step of these kinds records, where its menu entry
// records IsotropicDeposition.
constexpr int BatchAnisotropicDeposition = 27;
constexpr int BatchPvd = 31;
constexpr int BatchAnisotropicEtching = 32;
constexpr int ModelExtraction = 1000;
} // namespace OperationIds

} // namespace Operations
} // namespace Core
