#pragma once

#include <QString>
#include <QVariant>

#include <boost/shared_ptr.hpp>

#include <initializer_list>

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

// ProcessExecutor: runs one step of a process list on the run's volume. It
// reads the step's parameters by key, checks that the required ones are
// there and convert, and then calls the step's simulation class directly
// (no operation, observer or dialog), marks the lattice and records the step
// in the per-volume registry. Create Substrate hands a new volume to the
// host instead, Save Image has the host redraw and save a screenshot on the
// GUI thread. One executor per step, built and run on the batch worker.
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
    // Why the step was refused, when its code alone does not say it (the
    // completion of its values, a volume that could not be built); empty
    // otherwise.
    const QString& getRefusal() const { return refusal; }
    const ProcessData* getProcessData() const { return step; }

private:
    int runPhotolithography();
    int runSiWetEtching();
    int runMooreDeposition();
    int runMooreEtching();
    int runCVD();
    int runIsotropicEtching();
    int runPlanarization();
    int runElectroplating();
    int runDoping();
    int runSpinCoating();
    int runSaveImage();
    int runCreateSubstrate();
    int runPVD();
    int runSimpleRIE();
    int runIonImplantation();
    int runSiOxidation();
    int runIsotropicDeposition();
    int runAnisotropicDeposition();
    int runAnisotropicEtching();
    int runRandomWalkDoping();
    // The two Moore steps differ only in the key of their layer count.
    template <typename Simulation> int runMooreStep(const char* layersKey, int operationId);
    int runIsotropicFilmDeposition(const char* thicknessKey);

    // Builds the substrate's volume and hands it to the host.
    int build(SubstrateBlueprint& substrate);
    QVariant parameter(const QString& key) const;
    static bool present(std::initializer_list<const QVariant*> values);
    // Runs Simulation(volume, values).simulate(), marks the lattice stale
    // and records the operation id.
    template <typename Simulation, typename Parameters>
    int simulate(Parameters values, int operationId);
    // Marks the lattice stale and records the operation id.
    void record(int operationId, bool latticeStale);

    const ProcessData* step;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    BatchRunHost* dialog;
    Core::Operations::OperationContext* context;
    QString refusal;
};

} // namespace Ui
