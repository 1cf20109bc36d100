#pragma once

// Scripted operations, a factory and a console recorder for the tests of the
// operation framework. Every operation logs its steps as "<name>.<step>";
// what a step does beyond logging is given as a hook.

#include "Core/Operations/ioperationfactory.h"
#include "Core/Operations/objectoperation.h"
#include "Core/Operations/operation.h"
#include "UI/consoleinput.h"
#include "Util/iobserver.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace TestSupport {

using Log = std::vector<std::string>;

// Set by an operation's destructor, so a test can tell whether the
// operation still lived when one of its steps returned.
struct LifeProbe
{
    bool destroyed = false;
    bool destroyedInsideStep = false;
};

template <typename Base> class ScriptedOperation : public Base
{
public:
    using Hook = std::function<void()>;

    ScriptedOperation(const std::string& name, Log* log, int operationId = 0)
        : Base(name, operationId), log(log)
    {
    }
    ~ScriptedOperation() override
    {
        if (probe)
            probe->destroyed = true;
    }

    void start() override { run("start", onStart); }
    void cancel() override { run("cancel", onCancel); }
    void finish() override { run("finish", onFinish); }

    Hook onStart;
    Hook onCancel;
    Hook onFinish;
    LifeProbe* probe = nullptr;

protected:
    // The hook is copied first: it may end the operation, which destroys it
    // while the step runs when nobody else holds a reference.
    void run(const char* step, const Hook& hook)
    {
        LifeProbe* watched = probe;
        log->push_back(this->getName() + "." + step);
        Hook copy = hook;
        if (copy)
            copy();
        if (watched)
            watched->destroyedInsideStep = watched->destroyed;
    }

    Log* log;
};

using PlainOperation = ScriptedOperation<Core::Operations::Operation>;

class UndoableOperation : public ScriptedOperation<Core::Operations::ObjectOperation>
{
public:
    UndoableOperation(const std::string& name, Log* log, int undoResult = 1)
        : ScriptedOperation(name, log), undoResult(undoResult)
    {
    }

    int undo() override
    {
        log->push_back(getName() + ".undo");
        return undoResult;
    }
    void redo() override { log->push_back(getName() + ".redo"); }

    int undoResult;
};

// Builds operations through functions registered per factory id.
class TestFactory : public Core::Operations::IOperationFactory
{
public:
    using Builder = std::function<boost::shared_ptr<Core::Operations::Operation>()>;

    boost::shared_ptr<Core::Operations::Operation> create(unsigned factoryId) override
    {
        const auto found = builders.find(factoryId);
        if (found == builders.end())
            return boost::shared_ptr<Core::Operations::Operation>();
        return found->second();
    }

    std::map<unsigned, Builder> builders;
};

// Appends a tag to a log on every notification.
class TaggingObserver : public Util::IObserver
{
public:
    TaggingObserver(Log* log, std::string tag) : log(log), tag(std::move(tag)) {}
    void notify() override { log->push_back(tag); }

private:
    Log* log;
    std::string tag;
};

// Collects every message the console input shows.
class ConsoleRecorder : public Util::IObserver
{
public:
    explicit ConsoleRecorder(ConsoleInput* console) : console(console) {}
    void notify() override { lines.push_back(console->getMessage()); }

    Log lines;

private:
    ConsoleInput* console;
};

} // namespace TestSupport
