/*
 * Keeps a process's material ids as plain numbers and looks them up in the shared material
 * catalogue only when getCompatibleMaterials is called, so each call reflects the catalogue as it
 * is then.
 */
#include "Model/Process/process.h"

#include "Model/Materials/materialfactory.h"

#include <utility>

namespace Model {
namespace Process {

Process::Process() : id(0) {}

Process::Process(QString name, int id) : name(std::move(name)), id(id) {}

Process::Process(QString name, int id, std::list<int> compatibleMaterialIds)
    : name(std::move(name)), id(id), compatibleMaterialIds(std::move(compatibleMaterialIds))
{
}

std::vector<Materials::Material> Process::getCompatibleMaterials() const
{
    const boost::shared_ptr<Materials::MaterialFactory> catalogue =
        Materials::MaterialFactory::getInstance();
    std::vector<Materials::Material> result;
    for (int materialId : compatibleMaterialIds) {
        Materials::Material material = catalogue->getMaterial(static_cast<unsigned>(materialId));
        // Id 0 marks a material the catalogue did not find; with 5 known and 9 unknown, the list
        // 5, 9, 5 gives two entries.
        if (material.getId() != 0)
            result.push_back(material);
    }
    return result;
}

void Process::addCompatibleMaterial(int materialId)
{
    compatibleMaterialIds.push_back(materialId);
}

void Process::removeCompatibleMaterial(int materialId)
{
    compatibleMaterialIds.remove(materialId);
}

} // namespace Process
} // namespace Model
