#pragma once

#include "Model/Process/processfactory.h"

#include <list>
#include <utility>

namespace TestSupport {

// Gives one process of the catalogue its own list of compatible materials
// for the life of the object and restores the catalogue's entry afterwards.
class ProcessOverride
{
public:
    ProcessOverride(unsigned id, std::list<int> materialIds)
        : saved(Model::Process::ProcessFactory::getInstance()->getProcess(id))
    {
        Model::Process::ProcessFactory::getInstance()->addProcess(
            Model::Process::Process(saved.getName(), static_cast<int>(id), std::move(materialIds)));
    }
    ~ProcessOverride() { Model::Process::ProcessFactory::getInstance()->addProcess(saved); }
    ProcessOverride(const ProcessOverride&) = delete;
    ProcessOverride& operator=(const ProcessOverride&) = delete;

private:
    Model::Process::Process saved;
};

} // namespace TestSupport
