/*
 * Maps object types to shared archivers, so two lookups of one type yield the same instance and
 * whatever state it carries.
 */
#include "Model/Persistence/archiverfactory.h"

#include "Model/Persistence/totalvolumearchiver.h"

namespace Model {
namespace Persistence {

boost::shared_ptr<ObjectArchiver> ArchiverFactory::getArchiver(unsigned objectType) const
{
    const auto it = archivers.find(objectType);
    if (it == archivers.end())
        return boost::shared_ptr<ObjectArchiver>();
    return it->second;
}

void ArchiverFactory::registerArchiver(unsigned objectType,
                                       boost::shared_ptr<ObjectArchiver> archiver)
{
    archivers[objectType] = archiver;
}

void ArchiverFactory::registerDefaultArchivers()
{
    // Only type 1 is registered here; with nothing else added, a lookup of type 2 yields an empty
    // pointer.
    registerArchiver(totalVolumeType, boost::shared_ptr<ObjectArchiver>(new TotalVolumeArchiver()));
}

} // namespace Persistence
} // namespace Model
