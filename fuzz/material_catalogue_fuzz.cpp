// libFuzzer target of the material catalogue reader. Every input must be
// read without a crash or hang; a failed read must say why; and a catalogue
// that was read must write out and read back to the same file text.

#include "Model/Materials/materialfactory.h"

#include <QBuffer>
#include <QDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using Model::Materials::MaterialFactory;

bool read(MaterialFactory& catalogue, const QByteArray& text, QString* error)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return catalogue.readMaterials(&buffer, error);
}

void failWith(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    // A catalogue on a folder of its own that is never loaded from or saved
    // to: only the device reader and the writer run.
    MaterialFactory catalogue(QDir::tempPath());
    QString error;
    if (!read(catalogue, input, &error)) {
        if (error.isEmpty())
            failWith("a failed read gave no reason");
        return 0;
    }
    for (const Model::Materials::Material& material : catalogue.getMaterials())
        if (material.getId() == 0 || material.getName().isEmpty())
            failWith("an invalid material was stored");

    const QByteArray written = catalogue.toXml();
    MaterialFactory reloaded(QDir::tempPath());
    if (!read(reloaded, written, &error) ||
        reloaded.getMaterials().size() != catalogue.getMaterials().size() ||
        reloaded.toXml() != written)
        failWith("a catalogue read back differs from the one written");
    return 0;
}
