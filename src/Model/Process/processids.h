#pragma once

namespace Model {
namespace Process {

// ProcessIds: the processes of the built-in process catalogue, whose
// compatible materials the steps offer in their dialogs.
namespace ProcessIds {
constexpr unsigned SiWetEtching = 1;
constexpr unsigned Drie = 2;
constexpr unsigned Cvd = 3;
constexpr unsigned Pvd = 4;
constexpr unsigned FilmEtching = 5;
constexpr unsigned Photolithography = 6;
constexpr unsigned Planarization = 7;
constexpr unsigned SpinCoating = 8;
// Also named "Isotropic Deposition", with the film materials only; the
// menu entry uses IsotropicDeposition.
constexpr unsigned IsotropicDepositionFilms = 9;
constexpr unsigned IsotropicEtching = 10;
constexpr unsigned Electroplating = 11;
constexpr unsigned SimpleSiOxidation = 12;
constexpr unsigned SimpleDoping = 13;
// Two rows named "Ion Implantation"; the step reads the second.
constexpr unsigned IonImplantationFirst = 14;
constexpr unsigned IonImplantation = 15;
constexpr unsigned AnisotropicDeposition = 16;
constexpr unsigned AnisotropicEtching = 17;
constexpr unsigned IsotropicDeposition = 18;
} // namespace ProcessIds

} // namespace Process
} // namespace Model
