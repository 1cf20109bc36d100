/*
 * Checks how single material and process elements are written as XML and read back, without a
 * catalogue file. Small helpers put a root around an element, so that a test can compare the
 * written text exactly or place a reader on the element before calling read. The two archivers
 * treat bad input differently: a rejected Material element keeps the values that could be read,
 * while a rejected process comes back as the default one. They also leave the reader in different
 * places, which code that walks over several elements has to allow for.
 */
#include "Model/Materials/material.h"
#include "Model/Persistence/materialarchiver.h"
#include "Model/Persistence/processarchiver.h"
#include "Model/Process/process.h"

#include <gtest/gtest.h>

#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <list>
#include <ostream>

// Lets failing checks show QStrings as text.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using Model::Materials::Material;
using Model::Persistence::MaterialArchiver;
using Model::Persistence::ProcessArchiver;
using Model::Process::Process;

namespace {

// The element as the archiver writes it; the root around it makes the
// writer close the element.
QString writeMaterial(const Material& material)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.writeStartElement("R");
    EXPECT_TRUE(MaterialArchiver().write(&writer, material));
    writer.writeEndElement();
    EXPECT_TRUE(text.startsWith("<R>") && text.endsWith("</R>")) << text.toStdString();
    // "<R>" takes 3 characters and "</R>" takes 4, so starting at 3 and taking 7 fewer than the
    // full size leaves just the element. The check above guards this arithmetic: with any other
    // text around the element, the cut would fall in the wrong place.
    return text.mid(3, text.size() - 7);
}

// Writes the process inside a root, with automatic formatting as the
// catalogue file does.
QString writeProcess(const Process& process)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.writeStartElement("Processes");
    ProcessArchiver().write(process, &writer);
    writer.writeEndElement();
    // Automatic formatting can put a line break before the root, so the ends are trimmed. Line
    // breaks and indentation inside the root stay and are part of what the tests compare.
    return text.trimmed();
}

// Positions a reader on the first start element inside the root "R".
struct ElementReader
{
    explicit ElementReader(const QString& element) : reader("<R>" + element + "</R>")
    {
        // The first call enters the root and the second goes down to the element, where the reader
        // has to stand when an archiver's read is called.
        reader.readNextStartElement();
        reader.readNextStartElement();
    }
    QXmlStreamReader reader;
};

} // namespace

TEST(MaterialArchiver, WritesSiliconWithAttributesInOrder)
{
    // 0.5 * 255 is 127.5, which is cut to 127, or 7F, and the alpha of 1.0 becomes the leading FF.
    // The constructor takes Young's modulus before Poisson's ratio, while the element has them the
    // other way round.
    const float color[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_EQ(writeMaterial(Material(1, "Si", 2329.0f, 1.88e11f, 0.28f, color)),
              "<Material version=\"1\" name=\"Si\" material-id=\"1\" density=\"2329\" "
              "poisson-ratio=\"0.28\" young-modulus=\"1.88e+11\" color=\"#FF7F7F7F\"/>");
}

TEST(MaterialArchiver, WritesNumbersWithSixSignificantDigitsAndColoursAsARGB)
{
    struct Case
    {
        float value;
        float color[4];
        const char* number;
        const char* colorText;
    };
    // Numbers switch to exponent form as with printf's %g: 123456789 is rounded to 1.23457e+08,
    // and 1e-5 becomes 1e-05 while 0.0001 stays plain. Colour components are truncated, not
    // rounded: 0.3 * 255 = 76.5 gives 4C (76), and 0.0625 * 255 = 15.94 gives 0F.
    const Case cases[] = {
        {2329.0f, {0.5f, 0.5f, 0.5f, 1.0f}, "2329", "#FF7F7F7F"},
        {7e10f, {1.0f, 0.8f, 0.3f, 1.0f}, "7e+10", "#FFFFCC4C"},
        {0.28f, {1.0f, 1.0f, 0.67f, 1.0f}, "0.28", "#FFFFFFAA"},
        {123456789.0f, {0.0f, 0.0f, 0.0f, 0.0f}, "1.23457e+08", "#00000000"},
        {0.0001f, {0.3f, 0.5f, 0.4f, 0.5f}, "0.0001", "#7F4C7F66"},
        {1e-5f, {0.0f, 0.0625f, 1.0f, 1.0f}, "1e-05", "#FF000FFF"},
        {-2.5f, {0.9f, 0.9f, 0.8f, 1.0f}, "-2.5", "#FFE5E5CC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const QString text = writeMaterial(Material(7, "M", c.value, c.value, c.value, c.color));
        EXPECT_EQ(text, QString("<Material version=\"1\" name=\"M\" material-id=\"7\" "
                                "density=\"%1\" poisson-ratio=\"%1\" young-modulus=\"%1\" "
                                "color=\"%2\"/>")
                            .arg(c.number, c.colorText));
    }
}

TEST(MaterialArchiver, WriteWithoutWriterFails)
{
    // The colour pointer is null as well, so the material has to be constructible without a colour
    // before write can report the missing writer.
    EXPECT_FALSE(MaterialArchiver().write(nullptr, Material(1, "Si", 1, 1, 1, nullptr)));
}

TEST(MaterialArchiver, ReadsElements)
{
    struct Case
    {
        const char* element;
        bool valid;
        int id;
        const char* name;
        float density, poissonRatio, youngModulus;
        float color[4];
    };
    // A component of 0.5 is written as 7F, and reading that gives 127/255, about 0.498, not the
    // 0.5 it started from.
    const float r7f = 127.0f / 255.0f;
    // An element is valid when it has a name and a numeric id. Other values may be missing or
    // unreadable and fall back to 0, or to an opaque mid-grey for the colour. Invalid elements
    // still yield what was read: the one without a name keeps id 4 and density 5.
    const Case cases[] = {
        {"<Material version=\"1\" name=\"Si\" material-id=\"1\" density=\"2329\" "
         "poisson-ratio=\"0.28\" young-modulus=\"1.88e+11\" color=\"#FF7F7F7F\"/>",
         true,
         1,
         "Si",
         2329.0f,
         0.28f,
         1.88e11f,
         {r7f, r7f, r7f, 1.0f}},
        // Alpha comes first in the colour text.
        {"<Material name=\"A\" material-id=\"2001\" color=\"#80FF0000\"/>",
         true,
         2001,
         "A",
         0,
         0,
         0,
         {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}},
        {"<Material name=\"NoId\" density=\"5\"/>",
         false,
         0,
         "NoId",
         5,
         0,
         0,
         {0.5f, 0.5f, 0.5f, 1}},
        {"<Material name=\"BadId\" material-id=\"x1\"/>",
         false,
         0,
         "BadId",
         0,
         0,
         0,
         {0.5f, 0.5f, 0.5f, 1}},
        {"<Material material-id=\"4\" density=\"5\"/>",
         false,
         4,
         "",
         5,
         0,
         0,
         {0.5f, 0.5f, 0.5f, 1}},
        {"<Material name=\"NoColor\" material-id=\"4\" density=\"5\"/>",
         true,
         4,
         "NoColor",
         5,
         0,
         0,
         {0.5f, 0.5f, 0.5f, 1}},
        {"<Material name=\"NoDensity\" material-id=\"4\" poisson-ratio=\"0.3\"/>",
         true,
         4,
         "NoDensity",
         0,
         0.3f,
         0,
         {0.5f, 0.5f, 0.5f, 1}},
        {"<Material name=\"BadNumbers\" material-id=\"4\" density=\"lots\" young-modulus=\"1e\"/>",
         true,
         4,
         "BadNumbers",
         0,
         0,
         0,
         {0.5f, 0.5f, 0.5f, 1}},
        // Unknown attributes (and "version") are passed over, wherever they stand.
        {"<Material extra=\"9\" name=\"Extra\" material-id=\"4\" DENSITY=\"7\" version=\"x\" "
         "density=\"3\"/>",
         true,
         4,
         "Extra",
         3,
         0,
         0,
         {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        ElementReader in(c.element);
        // Start from the opposite of the expected answer, so that a read which never sets the flag
        // fails for valid and invalid elements alike.
        bool valid = !c.valid;
        const Material m = MaterialArchiver().read(&in.reader, &valid);
        EXPECT_EQ(valid, c.valid);
        EXPECT_EQ(m.getId(), c.id);
        EXPECT_EQ(m.getName(), QString(c.name));
        EXPECT_FLOAT_EQ(m.getDensity(), c.density);
        EXPECT_FLOAT_EQ(m.getPoissonRatio(), c.poissonRatio);
        EXPECT_FLOAT_EQ(m.getYoungModulus(), c.youngModulus);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(m.getColor()[i], c.color[i], 1e-6) << "component " << i;
    }
}

TEST(MaterialArchiver, ReadDoesNotMoveTheReader)
{
    ElementReader in("<Material name=\"Si\" material-id=\"1\"/><Next/>");
    // A material is held entirely in attributes, so the reader stays on the start element and the
    // caller has to move past it. The flag may be null when the caller does not need it.
    MaterialArchiver().read(&in.reader, nullptr);
    EXPECT_TRUE(in.reader.isStartElement());
    EXPECT_EQ(in.reader.name(), QLatin1String("Material"));
}

TEST(MaterialArchiver, OtherElementsAndNoReaderGiveTheDefaultMaterial)
{
    // The element name has to match exactly. One extra letter is enough for the attributes to be
    // ignored, so the name stays "Empty" instead of becoming "Si".
    ElementReader in("<Materials name=\"Si\" material-id=\"1\"/>");
    bool valid = true;
    Material m = MaterialArchiver().read(&in.reader, &valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(m.getId(), 0);
    EXPECT_EQ(m.getName(), "Empty");

    valid = true;
    m = MaterialArchiver().read(nullptr, &valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(m.getName(), "Empty");
}

TEST(MaterialArchiver, WrittenMaterialReadsBack)
{
    const float color[4] = {1.0f, 0.8f, 0.3f, 0.2f};
    const Material original(23456, "Cu & <alloy> \"x\"", 8960.0f, 1.28e11f, 0.36f, color);
    ElementReader in(writeMaterial(original));
    bool valid = false;
    const Material m = MaterialArchiver().read(&in.reader, &valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(m.getId(), 23456);
    EXPECT_EQ(m.getName(), original.getName());
    // These compare exactly because each number fits in the six digits written; a density of
    // 123456789 would come back rounded.
    EXPECT_EQ(m.getDensity(), 8960.0f);
    EXPECT_EQ(m.getYoungModulus(), 1.28e11f);
    EXPECT_EQ(m.getPoissonRatio(), 0.36f);
    // Each component is truncated to a whole 1/255 step.
    EXPECT_FLOAT_EQ(m.getColor()[0], 1.0f);
    EXPECT_FLOAT_EQ(m.getColor()[1], 204.0f / 255.0f);
    // 0.3 * 255 = 76.5 is cut to 76, so about 0.298 comes back. The neighbours 0.8 and 0.2 fall on
    // whole steps, 204 and 51.
    EXPECT_FLOAT_EQ(m.getColor()[2], 76.0f / 255.0f);
    EXPECT_FLOAT_EQ(m.getColor()[3], 51.0f / 255.0f);
}

TEST(ProcessArchiver, WritesProcessWithChildOnItsOwnLine)
{
    EXPECT_EQ(writeProcess(Process("PVD", 4, {4, 5, 6, 7, 8, 9, 10})),
              "<Processes>\n"
              "    <Process version=\"1\" name=\"PVD\" process-id=\"4\">\n"
              "        <CompatibleMaterials>4;5;6;7;8;9;10</CompatibleMaterials>\n"
              "    </Process>\n"
              "</Processes>");
    EXPECT_EQ(writeProcess(Process("Planarization", 7)),
              "<Processes>\n"
              "    <Process version=\"1\" name=\"Planarization\" process-id=\"7\">\n"
              "        <CompatibleMaterials></CompatibleMaterials>\n"
              "    </Process>\n"
              "</Processes>");
}

TEST(ProcessArchiver, ReadsElements)
{
    struct Case
    {
        const char* element;
        bool valid;
        int id;
        const char* name;
        std::list<int> ids;
    };
    // The id must be above 0 and the name present. A version may be missing, but one that is given
    // must be a number: 7 passes, x does not. The list is split at semicolons and pieces that are
    // not plain numbers are dropped, so "3;;16;" gives 3 and 16, but "3; 16" gives just 3 because
    // of the space. Repeated ids stay. A missing or unexpected child gives an empty list and
    // leaves the process valid.
    const Case cases[] = {
        {"<Process version=\"1\" name=\"CVD\" process-id=\"3\">"
         "<CompatibleMaterials>3;16</CompatibleMaterials></Process>",
         true,
         3,
         "CVD",
         {3, 16}},
        {"<Process version=\"x\" name=\"CVD\" process-id=\"3\">"
         "<CompatibleMaterials>3</CompatibleMaterials></Process>",
         false,
         0,
         "",
         {}},
        {"<Process version=\"7\" name=\"CVD\" process-id=\"3\">"
         "<CompatibleMaterials>3</CompatibleMaterials></Process>",
         true,
         3,
         "CVD",
         {3}},
        {"<Process name=\"CVD\" process-id=\"3\"/>", true, 3, "CVD", {}},
        {"<Process name=\"CVD\" process-id=\"3\">\n  </Process>", true, 3, "CVD", {}},
        {"<Process name=\"P\" process-id=\"40\">"
         "<CompatibleMaterials>3;;16;</CompatibleMaterials></Process>",
         true,
         40,
         "P",
         {3, 16}},
        {"<Process name=\"P\" process-id=\"40\">"
         "<CompatibleMaterials>3; 16</CompatibleMaterials></Process>",
         true,
         40,
         "P",
         {3}},
        {"<Process name=\"P\" process-id=\"40\">"
         "<CompatibleMaterials>16 ;x;1;1</CompatibleMaterials></Process>",
         true,
         40,
         "P",
         {1, 1}},
        {"<Process name=\"P\" process-id=\"40\"><CompatibleMaterials/></Process>",
         true,
         40,
         "P",
         {}},
        {"<Process name=\"P\" process-id=\"40\"><Other>3</Other></Process>", true, 40, "P", {}},
        {"<Process name=\"P\" process-id=\"40\"><CompatibleMaterials><I>3</I>"
         "</CompatibleMaterials></Process>",
         true,
         40,
         "P",
         {}},
        {"<Process name=\"P\" process-id=\"0\"><CompatibleMaterials>3</CompatibleMaterials>"
         "</Process>",
         false,
         0,
         "",
         {}},
        {"<Process name=\"P\" process-id=\"-3\"/>", false, 0, "", {}},
        {"<Process process-id=\"3\"/>", false, 0, "", {}},
        {"<Process name=\"P\"/>", false, 0, "", {}},
        {"<Processes name=\"P\" process-id=\"3\"/>", false, 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        ElementReader in(c.element);
        bool valid = !c.valid;
        const Process p = ProcessArchiver().read(&in.reader, &valid);
        EXPECT_EQ(valid, c.valid);
        EXPECT_EQ(p.getId(), c.id);
        EXPECT_EQ(p.getName(), QString(c.name));
        EXPECT_EQ(p.getCompatibleMaterialIds(), c.ids);
    }
}

TEST(ProcessArchiver, LeavesTheReaderInsideTheChild)
{
    ElementReader in("<Process name=\"CVD\" process-id=\"3\">\n"
                     "  <CompatibleMaterials>3;16</CompatibleMaterials>\n"
                     "</Process><Next/>");
    ProcessArchiver().read(&in.reader, nullptr);
    // Reading stops on the text of the list, so one step reaches the child's end tag, not the end
    // of the process. A caller looping over processes has to carry on from inside the element.
    in.reader.readNext();
    EXPECT_TRUE(in.reader.isEndElement());
    EXPECT_EQ(in.reader.name(), QLatin1String("CompatibleMaterials"));
}

TEST(ProcessArchiver, StreamErrorInsideTheElementMakesItInvalid)
{
    // The input stops in the middle of the list, where the 1 could be the start of a longer id.
    // The reader is made by hand because ElementReader would add the closing root tag.
    QXmlStreamReader reader("<R><Process name=\"CVD\" process-id=\"3\"><CompatibleMaterials>3;1");
    reader.readNextStartElement();
    reader.readNextStartElement();
    bool valid = true;
    ProcessArchiver().read(&reader, &valid);
    EXPECT_FALSE(valid);
    EXPECT_TRUE(reader.hasError());
}

TEST(ProcessArchiver, WrittenProcessesReadBack)
{
    const Process cases[] = {
        Process("Isotropic Deposition", 18, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
        Process("Planarization", 7),
        Process("Spin Coating / Soft Lithography", 8, {11, 12, 13}),
        Process("Twice <&>", 32000, {4, 5, 4, 2001}),
    };
    for (const Process& original : cases) {
        SCOPED_TRACE(original.getName().toStdString());
        // The text already has a root, so ElementReader is not needed. Its indentation passes
        // through the reader too and must not disturb the ids.
        QXmlStreamReader reader(writeProcess(original));
        reader.readNextStartElement();
        reader.readNextStartElement();
        bool valid = false;
        const Process p = ProcessArchiver().read(&reader, &valid);
        EXPECT_TRUE(valid);
        EXPECT_EQ(p.getId(), original.getId());
        EXPECT_EQ(p.getName(), original.getName());
        EXPECT_EQ(p.getCompatibleMaterialIds(), original.getCompatibleMaterialIds());
    }
}

TEST(ProcessArchiver, NoWriterOrReaderDoesNothing)
{
    ProcessArchiver archiver;
    // The list helpers are called directly as well as the whole-element methods, so each of the
    // four has to cope with null itself.
    archiver.write(Process("P", 1, {1}), nullptr);
    archiver.writeCompatibleMaterials(Process("P", 1, {1}), nullptr);
    bool valid = true;
    EXPECT_EQ(archiver.read(nullptr, &valid).getId(), 0);
    EXPECT_FALSE(valid);
    EXPECT_TRUE(archiver.readCompatibleMaterials(nullptr).empty());
}
