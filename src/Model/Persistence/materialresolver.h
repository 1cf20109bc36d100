#pragma once

#include "Model/Materials/material.h"

#include <QStringList>

#include <functional>
#include <map>

class QXmlStreamReader;

namespace Model {
namespace Materials {
class MaterialFactory;
}

namespace Persistence {

// MaterialResolver: settles each material a file names against the material
// catalogue while the file is read, and enters file id -> catalogue id into
// the read's material map. A material unknown by id and name is added under
// its id; one whose name the catalogue knows under another id takes that id;
// one whose id and name both match is the catalogue's. When the id is the
// catalogue's but the name is not, the conflict handler is asked (the user,
// through a dialog); without an answer the material is added under a fresh
// id, so no cell silently takes another material. The catalogue changes in
// memory only; its file is not written.
class MaterialResolver
{
public:
    // The answers to a conflict, as the conflict dialog numbers them.
    enum Resolution
    {
        NoAnswer = 0,
        UseExisting = 1,
        ReplaceExisting = 2,
        AddAsNew = 3,
        UseOther = 4
    };

    struct Answer
    {
        int resolution;
        // The catalogue material that stands for the loaded one (UseOther).
        int otherId;
    };

    using ConflictHandler = std::function<Answer(const Materials::Material& existing,
                                                 const Materials::Material& loaded)>;

    static QString invalidMaterialWarning()
    {
        return QStringLiteral("WARNING: There was an error loading a material. This may alter the "
                              "loaded cell volume.");
    }

    // Without a handler every conflict is settled as AddAsNew.
    MaterialResolver(Materials::MaterialFactory& catalogue, ConflictHandler handler);

    // Reads the "Material" element on whose start the reader stands (it does
    // not move) and resolves it; an invalid element (no id or no name) adds
    // a warning line and no map entry. Fits DocumentReader::MaterialHandler.
    void readMaterial(QXmlStreamReader* reader, std::map<int, int>& materialIdMap,
                      QStringList& warnings);
    // Resolves a material already read from a file.
    void resolve(const Materials::Material& loaded, std::map<int, int>& materialIdMap,
                 QStringList& warnings);

private:
    void resolveConflict(const Materials::Material& existing, const Materials::Material& loaded,
                         std::map<int, int>& materialIdMap, QStringList& warnings);
    void addAsNew(Materials::Material loaded, std::map<int, int>& materialIdMap);

    Materials::MaterialFactory& catalogue;
    ConflictHandler handler;
};

} // namespace Persistence
} // namespace Model
