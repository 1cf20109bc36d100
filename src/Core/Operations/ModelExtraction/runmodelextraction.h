#pragma once

#include "Core/Operations/operation.h"

#include <QString>
#include <boost/shared_ptr.hpp>

namespace Model {
class Object;
namespace Automaton {
class TotalVolume;
}
namespace ModelExtraction {
class ExtractedModel;
class IStructure;
} // namespace ModelExtraction
} // namespace Model
namespace Util {
class IObserver;
}

namespace Core {
namespace Operations {

class OperationContext;

// RunModelExtraction: reduces a cantilever in a cell volume to a circuit
// netlist in three steps run from its dialog: the volume's envelopes are
// shown in place of the volume, then the merged beam segments beside them,
// then the netlist is saved. Closing the dialog ends the extraction, takes
// both models out of the document and shows the volume again. Nothing of it
// reaches the undo history.
class RunModelExtraction : public Operation
{
public:
    enum State
    {
        NoVolume = 0,
        DialogOpen = 1,
        Ended = 2
    };

    explicit RunModelExtraction(OperationContext* context);
    ~RunModelExtraction() override;

    // Notified once a volume is chosen; opens the dialog.
    void setObserver(boost::shared_ptr<Util::IObserver> observer);
    // Notified when the operation is cancelled; closes the dialog.
    void setDestroyDialogObserver(boost::shared_ptr<Util::IObserver> observer);

    void start() override;
    void cancel() override;
    void finish() override;

    void runPreprocessing();
    void runFeatureDetection();
    // The netlist of the segments found, or an empty text when none was.
    QString getNetlist() const;

    int getState() const { return state; }
    boost::shared_ptr<Model::Automaton::TotalVolume> getVolume() const { return volume; }
    boost::shared_ptr<Model::Object> getEnvelopeObject() const { return envelopeObject; }
    boost::shared_ptr<Model::Object> getSegmentObject() const { return segmentObject; }

private:
    void print(const char* message);
    void removeModels();

    int state;
    OperationContext* context;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    boost::shared_ptr<Model::Object> envelopeObject;
    boost::shared_ptr<Model::Object> segmentObject;
    boost::shared_ptr<Model::ModelExtraction::ExtractedModel> envelopeModel;
    boost::shared_ptr<Model::ModelExtraction::IStructure> structure;
    boost::shared_ptr<Util::IObserver> observer;
    boost::shared_ptr<Util::IObserver> dialogCloser;
};

} // namespace Operations
} // namespace Core
