// libFuzzer target of the document reader. Every input must be read without
// a crash or hang; a failed read must deliver no object; and a document that
// was read must write out and read back to the same file text.

#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/archiverfactory.h"
#include "Model/Persistence/documentreader.h"
#include "Model/Persistence/documentwriter.h"
#include "Model/Persistence/materialarchiver.h"
#include "Model/Persistence/totalvolumearchiver.h"
#include "Model/document.h"

#include <QBuffer>
#include <QDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <boost/pointer_cast.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using Model::Persistence::ArchiverFactory;
using Model::Persistence::DocumentReader;
using Model::Persistence::DocumentWriter;

// Volumes of up to 2^16 cells keep every run fast and far below the fuzzer's
// memory limit; the size checks themselves do not depend on the limit.
constexpr std::uint64_t fuzzMaxCellCount = std::uint64_t(1) << 16;

ArchiverFactory& archivers()
{
    static ArchiverFactory* factory = [] {
        auto* made = new ArchiverFactory;
        made->registerDefaultArchivers();
        boost::dynamic_pointer_cast<Model::Persistence::TotalVolumeArchiver>(made->getArchiver(1))
            ->setMaxCellCount(fuzzMaxCellCount);
        return made;
    }();
    return *factory;
}

// An empty catalogue that never touches the disk: nothing loads or saves it.
Model::Materials::MaterialFactory& catalogue()
{
    static auto* made = new Model::Materials::MaterialFactory(QDir::tempPath());
    return *made;
}

// Maps every valid file material to an id of its own, as a resolver would,
// so that the map is applied to the cells.
void resolveMaterial(QXmlStreamReader* reader, std::map<int, int>& map, QStringList& warnings)
{
    bool valid = false;
    const Model::Materials::Material material =
        Model::Persistence::MaterialArchiver().read(reader, &valid);
    if (!valid)
        warnings.append(QStringLiteral("invalid material"));
    else
        map[material.getId()] = material.getId() % 7 + 1;
}

QByteArray write(Model::Document& document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter stream(&buffer);
    DocumentWriter writer(archivers(), catalogue());
    if (!writer.writeDocument(&stream, document)) {
        std::fprintf(stderr, "writing a document that was read failed\n");
        std::abort();
    }
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    Model::Document document;
    DocumentReader reader(archivers());
    reader.setMaterialHandler(resolveMaterial);
    QXmlStreamReader stream(input);
    const bool ok = reader.readDocument(&stream, document);
    if (!ok) {
        if (!document.getObjects().empty() || reader.getErrorMessage().isEmpty()) {
            std::fprintf(stderr, "a failed read delivered objects or gave no reason\n");
            std::abort();
        }
        return 0;
    }

    // What was read must survive a save and a reload unchanged.
    const QByteArray written = write(document);
    Model::Document reloaded;
    DocumentReader again(archivers());
    QXmlStreamReader rereadStream(written);
    if (!again.readDocument(&rereadStream, reloaded) || !again.getWarnings().isEmpty() ||
        reloaded.getObjects().size() != document.getObjects().size() ||
        write(reloaded) != written) {
        std::fprintf(stderr, "a document read back differs from the one written\n");
        std::abort();
    }
    return 0;
}
