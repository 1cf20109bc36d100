#pragma once

// What the catalogue fuzz targets check on every input: it is read without a
// crash or hang; a failed read says why; every stored entry has an id and a
// name; and a catalogue that was read writes out and reads back to the same
// file text.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace CatalogueFuzz {

inline void failWith(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

// `readEntries` is the catalogue's device reader, `entries` its list getter.
template <typename Catalogue, typename Reader, typename Entries>
int testOneInput(const std::uint8_t* data, std::size_t size, Reader readEntries, Entries entries,
                 const char* invalidEntryMessage)
{
    const auto read = [readEntries](Catalogue& catalogue, const QByteArray& text, QString* error) {
        QBuffer buffer;
        buffer.setData(text);
        buffer.open(QIODevice::ReadOnly | QIODevice::Text);
        return (catalogue.*readEntries)(&buffer, error);
    };
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    // A catalogue on a folder of its own that is never loaded from or saved
    // to: only the device reader and the writer run.
    Catalogue catalogue(QDir::tempPath());
    QString error;
    if (!read(catalogue, input, &error)) {
        if (error.isEmpty())
            failWith("a failed read gave no reason");
        return 0;
    }
    for (const auto& entry : (catalogue.*entries)())
        if (entry.getId() == 0 || entry.getName().isEmpty())
            failWith(invalidEntryMessage);

    const QByteArray written = catalogue.toXml();
    Catalogue reloaded(QDir::tempPath());
    if (!read(reloaded, written, &error) ||
        (reloaded.*entries)().size() != (catalogue.*entries)().size() ||
        reloaded.toXml() != written)
        failWith("a catalogue read back differs from the one written");
    return 0;
}

} // namespace CatalogueFuzz
