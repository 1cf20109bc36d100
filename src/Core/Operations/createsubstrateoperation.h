#pragma once

#include "Core/Operations/objectoperation.h"
#include "Util/vector3d.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

#include "Core/Operations/operationcontext.h"

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model
namespace Util {
class IObserver;
}

namespace Core {
namespace Operations {

// CreateSubstrateOperation: makes a new cell volume holding a box or a
// sphere of one material and adds it to the document. Its input observer
// runs the substrate dialog, which hands the values over through setBox or
// setSphere; without values the operation cancels. Undo takes the volume
// out of the document and redo puts the same volume back.
class CreateSubstrateOperation : public ObjectOperation
{
public:
    explicit CreateSubstrateOperation(OperationContext* context);
    ~CreateSubstrateOperation() override;

    void setObserver(boost::shared_ptr<Util::IObserver> observer);

    void setSphere(std::uint32_t materialId, std::uint32_t sizeX, std::uint32_t sizeY,
                   std::uint32_t sizeZ, const Util::Vector3D& corner, std::uint32_t centerX,
                   std::uint32_t centerY, std::uint32_t centerZ, std::uint32_t radius);
    void setBox(std::uint32_t materialId, std::uint32_t sizeX, std::uint32_t sizeY,
                std::uint32_t sizeZ, const Util::Vector3D& corner, std::uint32_t deltaX,
                std::uint32_t deltaY, std::uint32_t deltaZ, std::uint32_t substrateSizeX,
                std::uint32_t substrateSizeY, std::uint32_t substrateSizeZ);

    void start() override;
    void cancel() override;
    void finish() override;
    int undo() override;
    void redo() override;

    // The created volume; empty until the operation has finished.
    boost::shared_ptr<Model::Automaton::TotalVolume> getVolume() const { return volume; }

private:
    OperationContext* context;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    std::uint32_t materialId;
    std::uint32_t sizeX;
    std::uint32_t sizeY;
    std::uint32_t sizeZ;
    std::uint32_t substrateSizeX;
    std::uint32_t substrateSizeY;
    std::uint32_t substrateSizeZ;
    std::uint32_t deltaX;
    std::uint32_t deltaY;
    std::uint32_t deltaZ;
    std::uint32_t radius;
    std::uint32_t centerX;
    std::uint32_t centerY;
    std::uint32_t centerZ;
    Util::Vector3D corner;
    bool spherical;
    bool parametersGiven;
    boost::shared_ptr<Util::IObserver> observer;
};

} // namespace Operations
} // namespace Core
