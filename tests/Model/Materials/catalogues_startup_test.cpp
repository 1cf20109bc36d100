// Start-up with an empty home: both catalogue files appear with the
// built-in contents. The catalogues load once per process, so this program
// holds this one case.

#include "Model/Materials/catalogue_test_support.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "UI/startup.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using CatalogueTest::goldenFile;
using CatalogueTest::readFile;
using Model::Materials::MaterialFactory;
using Model::Process::ProcessFactory;

TEST(CatalogueStartup, EmptyHomeGetsBothBuiltInCatalogues)
{
    const QString folder = TestSupport::catalogueFolder();
    ASSERT_FALSE(QFileInfo::exists(folder));

    Ui::initialiseProcessState();

    EXPECT_EQ(readFile(folder + "/materials.xml"), goldenFile("materials.xml"));
    EXPECT_EQ(readFile(folder + "/processes.xml"), goldenFile("processes.xml"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"materials.xml", "processes.xml"}));
    EXPECT_EQ(MaterialFactory::getInstance()->getMaterials().size(), 15u);
    EXPECT_EQ(ProcessFactory::getInstance()->getProcesses().size(), 18u);

    // Later calls hand out the same catalogue and do not read the file again.
    const auto materials = MaterialFactory::getInstance();
    CatalogueTest::TempHome::writeFile(folder + "/materials.xml", "<Materials/>");
    Ui::initialiseProcessState();
    EXPECT_EQ(MaterialFactory::getInstance(), materials);
    EXPECT_EQ(MaterialFactory::getInstance()->getMaterial(1).getName(), "Si");
}
