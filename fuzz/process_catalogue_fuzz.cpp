// libFuzzer target of the process catalogue reader. Every input must be
// read without a crash or hang; a failed read must say why; and a catalogue
// that was read must write out and read back to the same file text.

#include "Model/Process/processfactory.h"
#include "cataloguefuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Model::Process::ProcessFactory;
    return CatalogueFuzz::testOneInput<ProcessFactory>(data, size, &ProcessFactory::readProcesses,
                                                       &ProcessFactory::getProcesses,
                                                       "an invalid process was stored");
}
