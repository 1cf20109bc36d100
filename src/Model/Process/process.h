#pragma once

#include "Model/Materials/material.h"

#include <QString>

#include <list>
#include <vector>

namespace Model {
namespace Process {

// Process: one entry of the process catalogue, a named process step and the
// ids of the materials it may act on, in the order they were added
// (duplicates allowed). A plain value record; id 0 is the empty process a
// lookup of an absent id returns.
class Process
{
public:
    Process();
    Process(QString name, int id);
    Process(QString name, int id, std::list<int> compatibleMaterialIds);

    QString getName() const { return name; }
    int getId() const { return id; }
    std::list<int> getCompatibleMaterialIds() const { return compatibleMaterialIds; }
    // The listed materials the material catalogue knows, in list order; an
    // id listed twice gives two entries, unknown ids none.
    std::vector<Materials::Material> getCompatibleMaterials() const;
    void addCompatibleMaterial(int materialId);
    // Removes every occurrence.
    void removeCompatibleMaterial(int materialId);

private:
    QString name;
    int id;
    std::list<int> compatibleMaterialIds;
};

} // namespace Process
} // namespace Model
