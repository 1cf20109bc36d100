// Model extraction and the particle-count export on large volumes.
//
// Envelopes: a 256 x 256 x 128 volume with a silicon anchor and 320 beams of
// different lengths at four heights; the time of one build (planes,
// decomposition, links) against one plain read of every cell.
// Export: the CSV table of a 128^3 field against a plain buffered write of
// the same bytes. Peak
// memory is the peak resident memory a benchmark adds to what its inputs
// hold (on Linux).

#include "Core/Operations/ExportData/csvdataexporter.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/ModelExtraction/envelopebuilder.h"
#include "Model/ModelExtraction/extractedmodel.h"
#include "Model/ModelExtraction/rectangularcuboidenvelope.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

using Model::Automaton::TotalVolume;

// Linux keeps the peak resident set in VmHWM; writing 5 to clear_refs
// starts it over from the current size, so a benchmark's peak does not
// include the building of its input.
void resetPeak()
{
    if (std::FILE* file = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", file);
        std::fclose(file);
    }
}

double residentMegabytes(const char* key)
{
    double kilobytes = 0;
    if (std::FILE* file = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t keyLength = std::strlen(key);
        while (std::fgets(line, sizeof line, file))
            if (std::strncmp(line, key, keyLength) == 0)
                kilobytes = std::atof(line + keyLength);
        std::fclose(file);
    }
    return kilobytes / 1024.0;
}

// Peak resident memory since resetPeak, above what was resident then.
struct PeakMeter
{
    // Free heap memory goes back to the system first, so that what the
    // benchmark allocates shows as new resident pages.
    PeakMeter() : before((malloc_trim(0), residentMegabytes("VmRSS:"))) { resetPeak(); }
    double extra() const { return residentMegabytes("VmHWM:") - before; }
    double before;
};

const unsigned beamLevels = 4;
const unsigned beamsPerLevel = 80;

std::unique_ptr<TotalVolume> beamVolume()
{
    const unsigned nx = 256, ny = 256, nz = 128, anchor = 32;
    std::vector<unsigned> ids(static_cast<std::size_t>(nx) * ny * nz, 0);
    auto at = [&](unsigned x, unsigned y, unsigned z) -> unsigned& {
        return ids[(static_cast<std::size_t>(x) * ny + y) * nz + z];
    };
    for (unsigned x = 0; x < anchor; ++x)
        for (unsigned y = 0; y < ny; ++y)
            for (unsigned z = 0; z < nz; ++z)
                at(x, y, z) = 1;
    for (unsigned level = 0; level < beamLevels; ++level) {
        const unsigned z0 = 20 + level * 30;
        for (unsigned b = 0; b < beamsPerLevel; ++b) {
            const unsigned y0 = 8 + b * 3;
            const unsigned length = 40 + (level * beamsPerLevel + b) * 37 % 180;
            for (unsigned x = anchor; x < anchor + length; ++x)
                for (unsigned y = y0; y < y0 + 2; ++y)
                    for (unsigned z = z0; z < z0 + 4; ++z)
                        at(x, y, z) = 3;
        }
    }
    return std::unique_ptr<TotalVolume>(
        new TotalVolume(nx, ny, nz, 1, 1, 1, Util::Vector3D(), ids));
}

TotalVolume& sharedBeamVolume()
{
    static std::unique_ptr<TotalVolume> volume = beamVolume();
    return *volume;
}

void BM_Envelopes(benchmark::State& state)
{
    TotalVolume& volume = sharedBeamVolume();
    std::size_t envelopes = 0;
    const PeakMeter meter;
    for (auto _ : state) {
        Model::ModelExtraction::EnvelopeBuilder builder(&volume);
        boost::shared_ptr<Model::ModelExtraction::ExtractedModel> model = builder.build();
        envelopes = model->getEnvelopes().size();
        benchmark::DoNotOptimize(model.get());
    }
    state.counters["envelopes"] = static_cast<double>(envelopes);
    state.counters["beams"] = beamLevels * beamsPerLevel;
    state.counters["peakMB"] = meter.extra();
    state.counters["volumeMB"] = meter.before;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(volume.getCellCount()));
}
BENCHMARK(BM_Envelopes)->Unit(benchmark::kMillisecond);

// Linking by testing every pair of envelopes, as a plain reading of the
// rule would, against the grid-neighbour pairs the builder tests.
void BM_AllPairsLinking(benchmark::State& state)
{
    TotalVolume& volume = sharedBeamVolume();
    Model::ModelExtraction::EnvelopeBuilder builder(&volume);
    builder.decompose();
    const Model::ModelExtraction::EnvelopeBuilder::EnvelopeList list = builder.getEnvelopes();
    const std::vector<Model::ModelExtraction::RectangularCuboidEnvelope*> envelopes = [&] {
        std::vector<Model::ModelExtraction::RectangularCuboidEnvelope*> all;
        for (const auto& envelope : list)
            all.push_back(envelope.get());
        return all;
    }();
    for (auto _ : state)
        for (std::size_t a = 0; a < envelopes.size(); ++a)
            for (std::size_t b = a + 1; b < envelopes.size(); ++b)
                builder.linkIfAdjacent(envelopes[a], envelopes[b]);
    state.counters["envelopes"] = static_cast<double>(envelopes.size());
}
BENCHMARK(BM_AllPairsLinking)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GridLinking(benchmark::State& state)
{
    TotalVolume& volume = sharedBeamVolume();
    Model::ModelExtraction::EnvelopeBuilder builder(&volume);
    builder.decompose();
    for (auto _ : state)
        builder.linkNeighbours();
}
BENCHMARK(BM_GridLinking)->Unit(benchmark::kMillisecond);

// One read of every cell's material: the least any decomposition costs.
void BM_CellSweepFloor(benchmark::State& state)
{
    TotalVolume& volume = sharedBeamVolume();
    const PeakMeter meter;
    for (auto _ : state) {
        const Model::Automaton::Voxel* cells = volume.lockVoxels();
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < volume.getCellCount(); ++i)
            sum += cells[i].getMaterialId();
        volume.unlockVoxels();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["peakMB"] = meter.extra();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(volume.getCellCount()));
}
BENCHMARK(BM_CellSweepFloor)->Unit(benchmark::kMillisecond);

const std::uint64_t fieldSize = 128;

std::vector<std::uint32_t>& sharedField()
{
    static std::vector<std::uint32_t> counters = [] {
        std::vector<std::uint32_t> c(fieldSize * fieldSize * fieldSize * 7);
        std::uint32_t state = 12345;
        for (std::uint32_t& v : c) {
            state = state * 1664525u + 1013904223u;
            v = state >> 12;
        }
        return c;
    }();
    return counters;
}

void BM_CsvExport(benchmark::State& state)
{
    std::vector<std::uint32_t>& counters = sharedField();
    QTemporaryDir folder;
    QString path = folder.filePath("field.csv");
    const QVariant data = QVariant::fromValue(static_cast<void*>(counters.data()));
    const PeakMeter meter;
    for (auto _ : state) {
        Core::Operations::CSVDataExporter exporter(path);
        if (exporter.saveDataToFile(QStringLiteral("Random Walk Particle Count Type P"), data,
                                    fieldSize, fieldSize, fieldSize) != 0)
            state.SkipWithError("export failed");
    }
    const qint64 bytes = QFileInfo(path).size();
    state.counters["fileMB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["peakMB"] = meter.extra();
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);

// The same bytes written with a plain buffered write.
void BM_PlainWriteFloor(benchmark::State& state)
{
    std::vector<std::uint32_t>& counters = sharedField();
    QTemporaryDir folder;
    QString path = folder.filePath("field.csv");
    {
        Core::Operations::CSVDataExporter exporter(path);
        exporter.saveDataToFile(QStringLiteral("Random Walk Particle Count Type P"),
                                QVariant::fromValue(static_cast<void*>(counters.data())), fieldSize,
                                fieldSize, fieldSize);
    }
    QByteArray bytes;
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        bytes = file.readAll();
    }
    const std::string plain = folder.filePath("plain.csv").toStdString();
    const PeakMeter meter;
    for (auto _ : state) {
        std::FILE* out = std::fopen(plain.c_str(), "w");
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out);
        std::fclose(out);
    }
    state.counters["peakMB"] = meter.extra();
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_PlainWriteFloor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
