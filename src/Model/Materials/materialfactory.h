#pragma once

#include "Model/Materials/material.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <boost/shared_ptr.hpp>

#include <map>
#include <mutex>
#include <vector>

class QIODevice;
class QXmlStreamReader;

namespace Model {
namespace Materials {

// MaterialFactory: the material catalogue, materials by ascending id, kept
// in "materials.xml" in the folder Fabrisca of a home folder. The program
// has one instance (getInstance), built on first use from the user's home;
// a catalogue of its own can be made on any home folder. Every call takes
// the one catalogue mutex and hands out copies, so any thread may use it.
class MaterialFactory
{
public:
    explicit MaterialFactory(const QString& homePath);
    MaterialFactory(const MaterialFactory&) = delete;
    MaterialFactory& operator=(const MaterialFactory&) = delete;

    // The process-wide catalogue; the first call loads it (loadAtStartup).
    static boost::shared_ptr<MaterialFactory> getInstance();

    static QString getFileName() { return QStringLiteral("materials.xml"); }

    // A copy of the material, or the default material (id 0) when absent.
    Material getMaterial(unsigned id);
    // The first material in ascending id with exactly this name, or the
    // default material.
    Material getMaterialByName(const QString& name);
    std::vector<Material> getMaterials();
    // Stores a copy, replacing one with the same id; refuses id 0.
    bool addMaterial(const Material& material);
    // A random id from 2000 to 32766 that no material has yet.
    int newMaterialId();

    // Empties the catalogue and stores the 15 built-in materials.
    void loadDefaultMaterials();
    // Adds the materials of the catalogue file; false when the file is
    // missing, unreadable, has another root or breaks off (error, when
    // given, says why).
    bool loadMaterials(QString* error = nullptr);
    // The same from an open device holding a catalogue file's text.
    bool readMaterials(QIODevice* device, QString* error = nullptr);
    // Writes the whole catalogue; a file that cannot be written is left as
    // it was.
    void saveMaterials();
    // The text saveMaterials writes.
    QByteArray toXml();

    // Start-up: loads the file, or when that fails takes the built-in
    // materials and writes them over the file once a copy of it is kept
    // aside (without a copy, the file is left alone).
    void loadAtStartup();

private:
    QString getReadPath() const;
    // Stores the valid "Material" element the reader stands on; the caller
    // holds the mutex.
    void readElement(QXmlStreamReader* reader);
    QByteArray composeLocked();

    const QString homePath;
    // std::mutex rather than QMutex: ThreadSanitizer sees its hand-overs.
    std::mutex mutex;
    std::map<int, Material> materials;
    QRandomGenerator generator;
};

} // namespace Materials
} // namespace Model
