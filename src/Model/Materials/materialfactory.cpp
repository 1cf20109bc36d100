/*
 * Keeps the materials in one map keyed by id and moves them between that map, XML text and the
 * catalogue file. CatalogueFile handles the document and the file, and its callbacks lead to
 * readElement and composeLocked, which pass single elements to MaterialArchiver. Those two take no
 * lock and expect the mutex to be held. The public calls that use the map lock it themselves, and
 * a std::mutex cannot be locked twice by one thread, so code that already holds it must not call
 * them.
 */
#include "Model/Materials/materialfactory.h"

#include "Model/Materials/cataloguefile.h"
#include "Model/Persistence/materialarchiver.h"

#include <QDir>
#include <boost/make_shared.hpp>

namespace Model {
namespace Materials {

namespace {

// Id 2 has no row, so with only these materials getMaterial(2) gives the default one. Id 1 is the
// silicon that CantileverModelRule::siliconMaterial refers to, so that number must stay with this
// row.
std::map<int, Material> builtInMaterials()
{
    struct Row
    {
        int id;
        const char* name;
        float density, youngModulus, poissonRatio;
        float color[4];
    };
    static const Row rows[] = {
        {1, "Si", 2329.0f, 1.88e11f, 0.28f, {0.5f, 0.5f, 0.5f, 1.0f}},
        {3, "Thermal Si02", 2200.0f, 7e10f, 0.17f, {0.5f, 0.5f, 1.0f, 1.0f}},
        {4, "Al (bulk)", 2700.0f, 7e10f, 0.14f, {0.7f, 0.7f, 0.7f, 1.0f}},
        {5, "Cu (bulk)", 8960.0f, 1.28e11f, 0.36f, {1.0f, 0.8f, 0.3f, 1.0f}},
        {6, "Cr (bulk)", 7190.0f, 2.79e11f, 0.21f, {0.8f, 0.8f, 0.8f, 1.0f}},
        {7, "Ni (bulk)", 8908.0f, 2e11f, 0.31f, {0.8f, 0.9f, 0.8f, 1.0f}},
        {8, "Pt (bulk)", 21450.0f, 1.68e11f, 0.38f, {0.9f, 0.9f, 0.8f, 1.0f}},
        {9, "Au (bulk)", 19300.0f, 7.9e10f, 0.44f, {0.5f, 1.0f, 0.5f, 1.0f}},
        {10, "Ti (bulk)", 4506.0f, 1.16e11f, 0.32f, {0.3f, 0.3f, 0.3f, 1.0f}},
        {11, "Photoresist +", 1000.0f, 1e9f, 0.4f, {1.0f, 0.5f, 0.5f, 1.0f}},
        {12, "Photoresist -", 1000.0f, 1e9f, 0.4f, {1.0f, 0.3f, 1.0f, 1.0f}},
        {13, "PDMS", 1000.0f, 1e9f, 0.4f, {1.0f, 1.0f, 1.0f, 1.0f}},
        {14, "N-doped Si (100)", 2329.0f, 1.88e11f, 0.28f, {1.0f, 1.0f, 0.67f, 1.0f}},
        {15, "P-doped Si (100)", 2329.0f, 1.88e11f, 0.28f, {0.67f, 0.67f, 1.0f, 1.0f}},
        {16, "Poly-Si", 2329.0f, 1.88e11f, 0.28f, {0.3f, 0.5f, 0.4f, 1.0f}},
    };
    std::map<int, Material> result;
    for (const Row& row : rows)
        result.emplace(row.id, Material(row.id, QString::fromLatin1(row.name), row.density,
                                        row.youngModulus, row.poissonRatio, row.color));
    return result;
}

} // namespace

MaterialFactory::MaterialFactory(const QString& homePath)
    : homePath(homePath), generator(QRandomGenerator::securelySeeded())
{
}

// Entering the initialisation of a local static again from the same thread is undefined, so
// nothing that loadAtStartup runs may call getInstance.
boost::shared_ptr<MaterialFactory> MaterialFactory::getInstance()
{
    // Built on the first call (thread-safe), so start-up order is the order
    // of the first calls rather than of static initialisation.
    static const boost::shared_ptr<MaterialFactory> instance = [] {
        auto factory = boost::make_shared<MaterialFactory>(QDir::homePath());
        factory->loadAtStartup();
        return factory;
    }();
    return instance;
}

Material MaterialFactory::getMaterial(unsigned id)
{
    const std::lock_guard<std::mutex> lock(mutex);
    // An unsigned made from a negative id turns back into that id here and so matches the key
    // addMaterial used.
    const auto found = materials.find(static_cast<int>(id));
    return found != materials.end() ? found->second : Material();
}

Material MaterialFactory::getMaterialByName(const QString& name)
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (const auto& entry : materials)
        if (entry.second.getName() == name)
            return entry.second;
    return Material();
}

std::vector<Material> MaterialFactory::getMaterials()
{
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<Material> result;
    result.reserve(materials.size());
    for (const auto& entry : materials)
        result.push_back(entry.second);
    return result;
}

bool MaterialFactory::addMaterial(const Material& material)
{
    // Id 0 is the sign of a failed lookup, so a material stored under it could not be told from a
    // miss.
    if (material.getId() == 0)
        return false;
    const std::lock_guard<std::mutex> lock(mutex);
    materials[material.getId()] = material;
    return true;
}

// The id is free but not reserved: until addMaterial stores a material under it, another call may
// return it too. The lock covers the generator as well as the map.
int MaterialFactory::newMaterialId()
{
    const std::lock_guard<std::mutex> lock(mutex);
    int candidate = 0;
    do {
        // Maps 0..32767 onto 2000..32766.
        const int r = static_cast<int>(generator.bounded(32768u));
        // The product is at most 32767 * 30767 = 1008142289 and so fits an int. The cast cuts the
        // fraction off: r = 16384 gives 15383.5, hence 15383 + 2000 = 17383.
        candidate = static_cast<int>(static_cast<float>(r * 30767) * (1.0f / 32768.0f)) + 2000;
    } while (candidate < 2000 || materials.count(candidate) != 0);
    return candidate;
}

void MaterialFactory::loadDefaultMaterials()
{
    // Built before the lock is taken and then swapped in whole, so other threads see either the
    // old catalogue or the complete new one. The old materials end up in this local and are
    // destroyed after the lock is released.
    std::map<int, Material> defaults = builtInMaterials();
    const std::lock_guard<std::mutex> lock(mutex);
    materials.swap(defaults);
}

QString MaterialFactory::getReadPath() const
{
    return CatalogueFile::getReadPath(homePath, getFileName());
}

// Assigns by id, so an element replaces a material already held, and of two elements with the same
// id the later one stays.
void MaterialFactory::readElement(QXmlStreamReader* reader)
{
    bool valid = false;
    const Material material = Persistence::MaterialArchiver().read(reader, &valid);
    if (valid)
        materials[material.getId()] = material;
}

bool MaterialFactory::loadMaterials(QString* error)
{
    const std::lock_guard<std::mutex> lock(mutex);
    return CatalogueFile::read(
        getReadPath(), QStringLiteral("Materials"),
        [this](QXmlStreamReader* reader) { readElement(reader); }, error);
}

bool MaterialFactory::readMaterials(QIODevice* device, QString* error)
{
    const std::lock_guard<std::mutex> lock(mutex);
    return CatalogueFile::read(
        device, QStringLiteral("Materials"),
        [this](QXmlStreamReader* reader) { readElement(reader); }, error);
}

QByteArray MaterialFactory::composeLocked()
{
    Persistence::MaterialArchiver archiver;
    return CatalogueFile::compose(QStringLiteral("Materials"),
                                  [this, &archiver](QXmlStreamWriter* writer) {
                                      for (const auto& entry : materials)
                                          archiver.write(writer, entry.second);
                                  });
}

QByteArray MaterialFactory::toXml()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return composeLocked();
}

void MaterialFactory::saveMaterials()
{
    // Held during the write as well, so two saves through this object cannot overlap.
    const std::lock_guard<std::mutex> lock(mutex);
    CatalogueFile::write(CatalogueFile::getWritePath(homePath, getFileName()), composeLocked());
}

// Takes no lock, because loadMaterials and both callbacks do. loadDefaultMaterials replaces the
// whole map, so materials read before a failure do not mix with the built-in ones.
void MaterialFactory::loadAtStartup()
{
    QString reason;
    if (loadMaterials(&reason))
        return;
    CatalogueFile::replaceByBuiltIn(
        homePath, getFileName(), QStringLiteral("material catalogue"), reason,
        [this] { loadDefaultMaterials(); }, [this] { saveMaterials(); });
}

} // namespace Materials
} // namespace Model
