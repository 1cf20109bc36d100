#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

// Lets failing checks show QStrings as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace CatalogueTest {

// A home folder of its own for one catalogue under test.
class TempHome
{
public:
    TempHome() : dir(QDir::tempPath() + "/fabrisca-catalogue-XXXXXX") {}

    QString path() const { return dir.path(); }
    QString folder() const { return dir.path() + "/Fabrisca"; }
    QString inFolder(const QString& fileName) const { return folder() + "/" + fileName; }

    // Writes text into the Fabrisca folder, creating it.
    void place(const QString& fileName, const QByteArray& text) const
    {
        QDir(dir.path()).mkpath("Fabrisca");
        writeFile(inFolder(fileName), text);
    }

    static void writeFile(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
    }

private:
    QTemporaryDir dir;
};

// A catalogue of its own on a home folder of its own, and the path its file
// has there.
template <typename Catalogue> class CatalogueFixture : public ::testing::Test
{
protected:
    explicit CatalogueFixture(const QString& fileName) : fileName(fileName) {}

    QString file() const { return home.inFolder(fileName); }

    TempHome home;
    Catalogue catalogue{home.path()};

private:
    const QString fileName;
};

// The ids of catalogue entries (materials or processes), in their order.
template <typename Entry> std::vector<int> idsOf(const std::vector<Entry>& entries)
{
    std::vector<int> ids;
    for (const Entry& entry : entries)
        ids.push_back(entry.getId());
    return ids;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing: ") + path.toUtf8() + ">";
    return file.readAll();
}

inline QByteArray goldenFile(const QString& name)
{
    return readFile(QStringLiteral(FABRISCA_TEST_DATA "/catalogues/") + name);
}

} // namespace CatalogueTest
