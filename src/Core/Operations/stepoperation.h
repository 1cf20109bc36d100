#pragma once

#include "Core/Operations/completeparameters.h"
#include "Core/Operations/undoableprocessstepoperation.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace Core {
namespace Operations {

// Whether a simulation takes a log to note the cells it writes in.
template <typename Simulation, typename = void> struct NotesChanges : std::false_type
{
};
template <typename Simulation>
struct NotesChanges<Simulation, std::void_t<decltype(std::declval<Simulation&>().setChangeLog(
                                    static_cast<CellChangeLog*>(nullptr)))>> : std::true_type
{
};

// StepOperation: a process step whose values are one parameter struct. The
// input observer hands over the struct the dialog returned; finish cancels
// unless it was given and the step's check accepts it, and otherwise runs
// Simulation(volume, parameters).simulate(). Base is
// UndoableProcessStepOperation for an undoable step and
// ProcessStepOperation<Operation> for one that is not; the constructor
// arguments go to it unchanged.
template <typename Parameters, typename Simulation, typename Base = UndoableProcessStepOperation>
class StepOperation : public Base
{
public:
    using ParametersType = Parameters;

    void setParameters(const Parameters& values) { parameters = values; }
    const std::optional<Parameters>& getParameters() const { return parameters; }

protected:
    template <typename... BaseArgs>
    explicit StepOperation(BaseArgs&&... baseArgs) : Base(std::forward<BaseArgs>(baseArgs)...)
    {
        if constexpr (notesChanges)
            this->setSimulationNotesChanges(true);
    }

    // The menu's own check of the given values, run once before the
    // simulation and before completeParameters (shared with the batch
    // executor) completes or refuses them. False cancels the step.
    virtual bool validate(Parameters&) { return true; }

    std::optional<Parameters> parameters;

private:
    static constexpr bool notesChanges =
        std::is_base_of<UndoableProcessStepOperation, Base>::value &&
        NotesChanges<Simulation>::value;

    bool valuesGiven() final
    {
        if (!parameters || !validate(*parameters))
            return false;
        QString refusal;
        if (completeParameters(*parameters, &refusal))
            return true;
        if (!refusal.isEmpty())
            this->printMessage(": " + refusal.toStdString() + ".");
        return false;
    }
    void runSimulation(Model::Automaton::TotalVolume* target) final
    {
        Simulation simulation(target, *parameters);
        if constexpr (notesChanges)
            simulation.setChangeLog(this->getChangeLog());
        simulation.simulate();
    }
};

} // namespace Operations
} // namespace Core
