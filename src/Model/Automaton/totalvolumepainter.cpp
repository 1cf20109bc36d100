#include "Model/Automaton/totalvolumepainter.h"

#include "Model/Automaton/totalvolume.h"

namespace Model {
namespace Automaton {

TotalVolumePainter::TotalVolumePainter(TotalVolume* volume) : volume(volume) {}

TotalVolumePainter::~TotalVolumePainter() = default;

void TotalVolumePainter::paintVolume(bool, bool, Util::Vector3D) {}

void TotalVolumePainter::drawForPicking() {}

void TotalVolumePainter::update() {}

} // namespace Automaton
} // namespace Model
