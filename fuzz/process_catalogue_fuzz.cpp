// libFuzzer target of the process catalogue reader. Every input must be
// read without a crash or hang; a failed read must say why; and a catalogue
// that was read must write out and read back to the same file text.

#include "Model/Process/processfactory.h"

#include <QBuffer>
#include <QDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using Model::Process::ProcessFactory;

bool read(ProcessFactory& catalogue, const QByteArray& text, QString* error)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return catalogue.readProcesses(&buffer, error);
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
    ProcessFactory catalogue(QDir::tempPath());
    QString error;
    if (!read(catalogue, input, &error)) {
        if (error.isEmpty())
            failWith("a failed read gave no reason");
        return 0;
    }
    for (const Model::Process::Process& process : catalogue.getProcesses())
        if (process.getId() == 0 || process.getName().isEmpty())
            failWith("an invalid process was stored");

    const QByteArray written = catalogue.toXml();
    ProcessFactory reloaded(QDir::tempPath());
    if (!read(reloaded, written, &error) ||
        reloaded.getProcesses().size() != catalogue.getProcesses().size() ||
        reloaded.toXml() != written)
        failWith("a catalogue read back differs from the one written");
    return 0;
}
