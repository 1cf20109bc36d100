// The catalogues used from several threads at once: the first calls that
// build them, and lookups, additions and saves running side by side.

#include "Model/Materials/catalogue_test_support.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <thread>
#include <vector>

using CatalogueTest::TempHome;
using Model::Materials::Material;
using Model::Materials::MaterialFactory;
using Model::Process::Process;
using Model::Process::ProcessFactory;

namespace {

constexpr int taskCount = 8;

// Plain threads rather than the Qt pool: the pool's own bookkeeping is not
// visible to ThreadSanitizer and would drown the catalogue in noise.
template <typename Work> void runTogether(Work work)
{
    // Every thread waits for the others to start, so the calls overlap.
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < taskCount; ++t)
        threads.emplace_back([&started, &work, t] {
            started.fetch_add(1);
            while (started.load() < taskCount)
                std::this_thread::yield();
            work(t);
        });
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace

// Runs first in this program, so these are the calls that build the
// catalogues.
TEST(CataloguesThreaded, FirstCallsFromSeveralThreadsBuildOneCatalogue)
{
    std::vector<boost::shared_ptr<MaterialFactory>> materials(taskCount);
    std::vector<boost::shared_ptr<ProcessFactory>> processes(taskCount);
    std::vector<size_t> materialCounts(taskCount), processCounts(taskCount);
    runTogether([&](int t) {
        // Half the tasks ask for the process catalogue first.
        if (t % 2) {
            processes[t] = ProcessFactory::getInstance();
            materials[t] = MaterialFactory::getInstance();
        } else {
            materials[t] = MaterialFactory::getInstance();
            processes[t] = ProcessFactory::getInstance();
        }
        materialCounts[t] = materials[t]->getMaterials().size();
        processCounts[t] = processes[t]->getProcesses().size();
    });
    for (int t = 0; t < taskCount; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(materials[t], materials[0]);
        EXPECT_EQ(processes[t], processes[0]);
        EXPECT_EQ(materialCounts[t], 15u);
        EXPECT_EQ(processCounts[t], 18u);
    }
    EXPECT_EQ(CatalogueTest::readFile(QDir::homePath() + "/Fabrisca/materials.xml"),
              CatalogueTest::goldenFile("materials.xml"));
    EXPECT_EQ(CatalogueTest::readFile(QDir::homePath() + "/Fabrisca/processes.xml"),
              CatalogueTest::goldenFile("processes.xml"));
}

TEST(CataloguesThreaded, ConcurrentCallsSeeWholeRecords)
{
    TempHome home;
    MaterialFactory catalogue(home.path());
    catalogue.loadDefaultMaterials();
    ProcessFactory processCatalogue(home.path());
    processCatalogue.loadDefaultProcesses();
    const auto shared = MaterialFactory::getInstance();

    constexpr int rounds = 300;
    std::vector<std::vector<int>> freshIds(taskCount);
    std::atomic<int> tornReads{0};
    runTogether([&](int t) {
        for (int i = 0; i < rounds; ++i) {
            // Material 100 is rewritten by every task; a reader must always
            // see one writer's whole record.
            const QString name = QString("Writer %1").arg(t * rounds + i);
            catalogue.addMaterial(Material(100, name, float(t * rounds + i), 1, 1, nullptr));
            const Material m = catalogue.getMaterial(100);
            if (m.getName() != QString("Writer %1").arg(int(m.getDensity())))
                tornReads.fetch_add(1);

            // Each task adds ids of its own range.
            catalogue.addMaterial(Material(200 + t * rounds + i, name, 1, 1, 1, nullptr));
            freshIds[t].push_back(catalogue.newMaterialId());
            if (catalogue.getMaterialByName("Si").getId() != 1)
                tornReads.fetch_add(1);
            if (i % 50 == 0) {
                catalogue.saveMaterials();
                processCatalogue.saveProcesses();
            }

            processCatalogue.addProcess(Process(name, 100, {t, i}));
            const Process p = processCatalogue.getProcess(100);
            if (p.getCompatibleMaterialIds() != std::list<int>{p.getName().mid(7).toInt() / rounds,
                                                               p.getName().mid(7).toInt() % rounds})
                tornReads.fetch_add(1);
            if (processCatalogue.getProcess(13).getCompatibleMaterials().size() != 4)
                tornReads.fetch_add(1);
            if (shared->getMaterial(14).getName() != "N-doped Si (100)")
                tornReads.fetch_add(1);
            processCatalogue.getProcesses();
        }
    });

    EXPECT_EQ(tornReads.load(), 0);
    EXPECT_EQ(catalogue.getMaterials().size(), 15u + 1u + taskCount * rounds);
    for (int t = 0; t < taskCount; ++t)
        for (int id : freshIds[t]) {
            ASSERT_GE(id, 2000);
            ASSERT_LE(id, 32766);
        }

    // What the concurrent saves left on disk is a whole catalogue.
    catalogue.saveMaterials();
    MaterialFactory reread(home.path());
    ASSERT_TRUE(reread.loadMaterials());
    EXPECT_EQ(reread.getMaterials().size(), catalogue.getMaterials().size());
    ProcessFactory rereadProcesses(home.path());
    ASSERT_TRUE(rereadProcesses.loadProcesses());
    EXPECT_EQ(rereadProcesses.getProcesses().size(), 19u);
}
