#pragma once

#include "Core/Operations/operation.h"

#include <QString>
#include <boost/shared_ptr.hpp>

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

class OperationContext;

// ExportDataOperation: writes a particle-count field of a cell volume as a
// CSV table. It takes the first selected volume (or the document's only
// object when that is a volume), lets its input observer ask for the file
// and the property, and writes the table. Nothing of it reaches the undo
// history.
class ExportDataOperation : public Operation
{
public:
    explicit ExportDataOperation(OperationContext* context);
    ~ExportDataOperation() override;

    void setObserver(boost::shared_ptr<Util::IObserver> observer);
    boost::shared_ptr<Model::Automaton::TotalVolume> getVolume() const { return volume; }
    void setDataName(QString name);
    void setFileName(QString name);

    void start() override;
    void cancel() override;
    void finish() override;

private:
    void print(const std::string& suffix);
    // False, once the console tells why and the operation is cancelled,
    // when the chosen volume holds no particle-count field.
    bool exportable();

    OperationContext* context;
    QString fileName;
    QString dataName;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    boost::shared_ptr<Util::IObserver> observer;
};

} // namespace Operations
} // namespace Core
