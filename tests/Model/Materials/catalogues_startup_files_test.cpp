// Start-up with catalogue files in place: a material file with one valid
// material is used as it is, and a process file lacking built-in ids gains
// them and keeps a process of its own, with the file as it was kept aside.
// The catalogues load once per process, so this program holds this one case.

#include "Model/Materials/catalogue_test_support.h"
#include "Model/Materials/cataloguefile.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "UI/startup.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QDir>

using CatalogueTest::readFile;
using CatalogueTest::TempHome;
using Model::Materials::MaterialFactory;
using Model::Process::ProcessFactory;

TEST(CatalogueStartup, ExistingFilesAreUsed)
{
    const QString folder = TestSupport::catalogueFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray materials =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Materials><Material version=\"1\" "
        "name=\"Glass\" material-id=\"2500\" density=\"2500\" poisson-ratio=\"0.2\" "
        "young-modulus=\"6.3e+10\" color=\"#FF00FF00\"/></Materials>";
    TempHome::writeFile(folder + "/materials.xml", materials);
    const QByteArray processes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Processes>"
                                 "<Process version=\"1\" name=\"CVD\" process-id=\"3\">"
                                 "<CompatibleMaterials>3</CompatibleMaterials></Process>"
                                 "<Process version=\"1\" name=\"Bonding\" process-id=\"40\">"
                                 "<CompatibleMaterials>2500</CompatibleMaterials></Process>"
                                 "</Processes>";
    TempHome::writeFile(folder + "/processes.xml", processes);

    Ui::initialiseProcessState();

    const auto materialCatalogue = MaterialFactory::getInstance();
    ASSERT_EQ(materialCatalogue->getMaterials().size(), 1u);
    EXPECT_EQ(materialCatalogue->getMaterial(2500).getName(), "Glass");
    EXPECT_EQ(materialCatalogue->getMaterial(1).getId(), 0);
    EXPECT_EQ(readFile(folder + "/materials.xml"), materials);

    const auto processCatalogue = ProcessFactory::getInstance();
    EXPECT_EQ(processCatalogue->getProcesses().size(), 19u);
    EXPECT_EQ(processCatalogue->getProcess(3).getCompatibleMaterialIds(), std::list<int>{3});
    EXPECT_EQ(processCatalogue->getProcess(40).getCompatibleMaterials().size(), 1u);
    EXPECT_EQ(processCatalogue->getProcess(18).getName(), "Isotropic Deposition");
    // Silicon is not in this material catalogue, so the list offers nothing.
    EXPECT_TRUE(processCatalogue->getProcess(1).getCompatibleMaterials().empty());

    ProcessFactory reread(QDir::homePath());
    ASSERT_TRUE(reread.loadProcesses());
    EXPECT_EQ(reread.getProcesses().size(), 19u);
    EXPECT_EQ(reread.getProcess(40).getName(), "Bonding");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{"materials.xml", "processes.xml", "processes.xml.bak"}));
    EXPECT_EQ(readFile(folder + "/processes.xml.bak"), processes);
    const QString path = folder + "/processes.xml";
    EXPECT_EQ(Model::Materials::CatalogueFile::takeStartupMessages(),
              QStringList{"The process catalogue file " + path +
                          " was rewritten to complete or tidy its entries; the file as it was "
                          "is kept as " +
                          path + ".bak."});
}
