// libFuzzer target of the material catalogue reader. Every input must be
// read without a crash or hang; a failed read must say why; and a catalogue
// that was read must write out and read back to the same file text.

#include "Model/Materials/materialfactory.h"
#include "cataloguefuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Model::Materials::MaterialFactory;
    return CatalogueFuzz::testOneInput<MaterialFactory>(data, size, &MaterialFactory::readMaterials,
                                                        &MaterialFactory::getMaterials,
                                                        "an invalid material was stored");
}
