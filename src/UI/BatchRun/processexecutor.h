#pragma once

#include "Core/Operations/completeparameters.h"

#include <QString>
#include <QVariant>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <vector>

namespace Core {
namespace Operations {
class OperationContext;
}
} // namespace Core
namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

class SubstrateBlueprint;

namespace Ui {

class BatchRunHost;
class ProcessData;

// How one key of a step reaches its parameter struct: false when the value
// does not convert. A required key that the step lacks stops the step
// before any value converts; an optional one is handed over invalid.
template <typename Parameters> struct BatchField
{
    QString key;
    bool required;
    std::function<bool(Parameters&, const QVariant&)> set;
};

// ProcessExecutor: runs one step of a process list on the run's volume. The
// step's batch description (batchsteptypes.h) says how: most steps fill
// their parameter struct from the step's keys (fill), have it completed as
// the Simulation menu's step has it (Core::Operations::completeParameters)
// and call the simulation class directly (no operation, observer or
// dialog), then mark the lattice and record the step in the per-volume
// registry. Create Substrate hands a new volume to the host instead, Save
// Image has the host redraw and save a screenshot on the GUI thread. One
// executor per step, built and run on the batch worker.
class ProcessExecutor
{
public:
    enum ProcessRunResult : int
    {
        Success = 0,
        MissingParameter = 1,
        InvalidValue = 2,
        UnknownProcess = 3,
        NotImplemented = 4,
    };

    ProcessExecutor(const ProcessData* step,
                    const boost::shared_ptr<Model::Automaton::TotalVolume>& volume,
                    BatchRunHost* dialog, Core::Operations::OperationContext* context);

    // The step's result code; nothing has changed unless it is 0.
    int run();
    static QString getResultMessage(int code);
    const ProcessData* getProcessData() const { return step; }
    // Why the step was refused, when its code alone does not say it (the
    // completion of its values, a volume that could not be built), as a
    // sentence without its final stop; empty otherwise.
    const QString& getRefusal() const { return refusal; }

    // For the batch descriptions:
    // the step's value of a key; invalid when it has none.
    QVariant parameter(const QString& key) const;
    // Fills values from the fields: MissingParameter, InvalidValue or
    // Success.
    template <typename Parameters>
    int fill(const std::vector<BatchField<Parameters>>& fields, Parameters& values) const
    {
        for (const BatchField<Parameters>& field : fields)
            if (field.required && !parameter(field.key).isValid())
                return MissingParameter;
        bool valid = true;
        for (const BatchField<Parameters>& field : fields)
            valid = field.set(values, parameter(field.key)) && valid;
        return valid ? Success : InvalidValue;
    }
    // Completes the values, runs Simulation(volume, values).simulate(),
    // marks the lattice stale and records the operation id.
    template <typename Simulation, typename Parameters>
    int simulate(Parameters values, int operationId)
    {
        if (!Core::Operations::completeParameters(values, &refusal))
            return InvalidValue;
        {
            Simulation simulation(volume.get(), values);
            simulation.simulate();
        }
        // Any step that changed cells leaves the lattice behind them.
        record(operationId, true);
        return Success;
    }
    // The steps that are not one simulation on the run's volume.
    int runSiWetEtching();
    int runSaveImage();
    int runCreateSubstrate();

private:
    // Builds the substrate's volume and hands it to the host.
    int build(SubstrateBlueprint& substrate);
    static bool present(std::initializer_list<const QVariant*> values);
    // Marks the lattice stale and records the operation id.
    void record(int operationId, bool latticeStale);

    const ProcessData* step;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    BatchRunHost* dialog;
    Core::Operations::OperationContext* context;
    QString refusal;
};

} // namespace Ui
