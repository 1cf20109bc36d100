#pragma once

#include <boost/shared_ptr.hpp>

#include <map>

namespace Model {
namespace Persistence {

class ObjectArchiver;

// ArchiverFactory: the archivers of one application context, by object type.
// Set up with registerDefaultArchivers, it serves cell volumes (type 1).
class ArchiverFactory
{
public:
    static constexpr unsigned totalVolumeType = 1;

    // The archiver of the type, or an empty pointer when the type has none.
    boost::shared_ptr<ObjectArchiver> getArchiver(unsigned objectType) const;
    // Sets the archiver of the type, replacing an earlier one.
    void registerArchiver(unsigned objectType, boost::shared_ptr<ObjectArchiver> archiver);
    void registerDefaultArchivers();

private:
    std::map<unsigned, boost::shared_ptr<ObjectArchiver>> archivers;
};

} // namespace Persistence
} // namespace Model
