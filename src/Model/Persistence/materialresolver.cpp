/*
 * Decides which catalogue id stands for a material of a file and records it in the id map.
 * readMaterial parses an element and passes a valid one to resolve, which settles by id and name
 * what it can; when the id belongs to a material of another name, resolveConflict asks the
 * handler. The catalogue changes only where a loaded material is added to it.
 */
#include "Model/Persistence/materialresolver.h"

#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/materialarchiver.h"

#include <utility>

namespace Model {
namespace Persistence {

MaterialResolver::MaterialResolver(Materials::MaterialFactory& catalogue, ConflictHandler handler)
    : catalogue(catalogue), handler(std::move(handler))
{
}

void MaterialResolver::readMaterial(QXmlStreamReader* reader, std::map<int, int>& materialIdMap,
                                    QStringList& warnings)
{
    bool valid = false;
    const Materials::Material loaded = MaterialArchiver().read(reader, &valid);
    if (!valid) {
        warnings.append(invalidMaterialWarning());
        return;
    }
    resolve(loaded, materialIdMap, warnings);
}

void MaterialResolver::resolve(const Materials::Material& loaded, std::map<int, int>& materialIdMap,
                               QStringList& warnings)
{
    const int fileId = loaded.getId();
    const Materials::Material byId = catalogue.getMaterial(static_cast<unsigned>(fileId));
    const Materials::Material byName = catalogue.getMaterialByName(loaded.getName());
    // A lookup result with id 0 stands for not found; with neither id nor name taken, the file id
    // can be kept.
    if (byId.getId() == 0 && byName.getId() == 0) {
        catalogue.addMaterial(loaded);
        materialIdMap[fileId] = fileId;
    } else if (byId.getId() == 0) {
        // The name is known under another id: file id 7 for a name the catalogue holds as 3 gives
        // the entry 7 to 3.
        materialIdMap[fileId] = byName.getId();
    } else if (byId.getName() == loaded.getName()) {
        // Id and name agree, so the catalogue's version is kept even when density or colour differ
        // in the file.
        materialIdMap[fileId] = byId.getId();
    } else {
        resolveConflict(byId, loaded, materialIdMap, warnings);
    }
}

void MaterialResolver::resolveConflict(const Materials::Material& existing,
                                       const Materials::Material& loaded,
                                       std::map<int, int>& materialIdMap, QStringList& warnings)
{
    const int fileId = loaded.getId();
    // Without a handler the answer is NoAnswer, which falls to the default case and adds the
    // material under a new id.
    const Answer answer = handler ? handler(existing, loaded) : Answer{NoAnswer, 0};
    switch (answer.resolution) {
    case UseExisting:
        materialIdMap[fileId] = existing.getId();
        return;
    case ReplaceExisting:
        catalogue.addMaterial(loaded);
        materialIdMap[fileId] = fileId;
        return;
    case UseOther:
        // Only a material the catalogue holds may stand in; anything else
        // would empty the cells or give them an unknown id.
        if (answer.otherId != 0 &&
            catalogue.getMaterial(static_cast<unsigned>(answer.otherId)).getId() ==
                answer.otherId) {
            materialIdMap[fileId] = answer.otherId;
            return;
        }
        warnings.append(QStringLiteral("WARNING: The material chosen to replace \"%1\" is not in "
                                       "the catalogue; \"%1\" was added as a new material.")
                            .arg(loaded.getName()));
        addAsNew(loaded, materialIdMap);
        return;
    default:
        addAsNew(loaded, materialIdMap);
        return;
    }
}

void MaterialResolver::addAsNew(Materials::Material loaded, std::map<int, int>& materialIdMap)
{
    // The file id must be read before setId overwrites it, since the map is keyed by the id the
    // file uses.
    const int fileId = loaded.getId();
    const int freshId = catalogue.newMaterialId();
    loaded.setId(freshId);
    catalogue.addMaterial(loaded);
    materialIdMap[fileId] = freshId;
}

} // namespace Persistence
} // namespace Model
