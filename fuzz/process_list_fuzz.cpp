// libFuzzer target of the process-list reader. Every input must be read
// without a crash or hang; a failed read must say why; and a list that was
// read must write out and read back to the same steps.

#include "Model/Materials/materialfactory.h"
#include "UI/BatchRun/processdata.h"
#include "UI/BatchRun/processlistarchiver.h"
#include "UI/BatchRun/processlistprompts.h"

#include <QBuffer>
#include <QDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>

namespace {

using Ui::ProcessData;
using Ui::ProcessListArchiver;

// A catalogue of the built-in materials that never touches the disk.
Model::Materials::MaterialFactory& catalogue()
{
    static auto* made = new Model::Materials::MaterialFactory(QDir::tempPath());
    return *made;
}

// Gives every answer of the conflict dialog in turn, so each path runs.
class CyclingPrompts : public Ui::ProcessListPrompts
{
public:
    int resolveMaterialConflict(const Model::Materials::Material&,
                                const Model::Materials::Material& loaded,
                                int* replacementId) override
    {
        *replacementId = loaded.getId() % 20;
        return next++ % 5;
    }
    void listUpdated() override {}

private:
    int next = 0;
};

QByteArray write(const std::list<ProcessData>& steps)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ProcessListArchiver writer(steps, &catalogue());
    if (!writer.writeProcessList(&buffer)) {
        std::fprintf(stderr, "writing a list that was read failed\n");
        std::abort();
    }
    return buffer.data();
}

bool sameSteps(const std::list<ProcessData>& a, const std::list<ProcessData>& b)
{
    if (a.size() != b.size())
        return false;
    auto other = b.begin();
    for (const ProcessData& step : a) {
        if (step.getProcessType() != other->getProcessType())
            return false;
        const auto mine = step.getProcessParameters();
        const auto theirs = other->getProcessParameters();
        if (mine.size() != theirs.size())
            return false;
        for (auto x = mine.begin(), y = theirs.begin(); x != mine.end(); ++x, ++y)
            if (x->first != y->first)
                return false;
        ++other;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    catalogue().loadDefaultMaterials();
    QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer device(&input);
    device.open(QIODevice::ReadOnly);

    std::list<ProcessData> steps;
    CyclingPrompts prompts;
    ProcessListArchiver reader({}, &catalogue(), &prompts);
    if (!reader.readProcessList(&device, steps)) {
        if (reader.getErrorMessage().isEmpty()) {
            std::fprintf(stderr, "a failed read gave no reason\n");
            std::abort();
        }
        return 0;
    }

    // What was read must survive a save and a reload.
    QByteArray written = write(steps);
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    std::list<ProcessData> reread;
    ProcessListArchiver rereader({}, &catalogue(), &prompts);
    if (!rereader.readProcessList(&again, reread) || !sameSteps(steps, reread)) {
        std::fprintf(stderr, "a list read back differs from the one written\n");
        std::abort();
    }
    return 0;
}
