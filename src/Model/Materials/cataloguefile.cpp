#include "Model/Materials/cataloguefile.h"

#include <QDir>
#include <QFile>
#include <QMessageLogger>

namespace Model {
namespace Materials {

QString CatalogueFile::getReadPath(const QString& homePath, const QString& fileName)
{
    QDir dir(homePath);
    dir.cd(getFolderName());
    return dir.absoluteFilePath(fileName);
}

QString CatalogueFile::getWritePath(const QString& homePath, const QString& fileName)
{
    QDir dir(homePath);
    dir.mkdir(getFolderName());
    dir.cd(getFolderName());
    return dir.absoluteFilePath(fileName);
}

bool CatalogueFile::backUp(const QString& path)
{
    if (!QFile::exists(path))
        return true;
    QString backupPath = path + QStringLiteral(".bak");
    for (int n = 1; QFile::exists(backupPath); ++n)
        backupPath = path + QStringLiteral(".bak") + QString::number(n);
    if (QFile::copy(path, backupPath))
        return true;
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
        .warning("Could not copy %s to %s", qUtf8Printable(path), qUtf8Printable(backupPath));
    return false;
}

} // namespace Materials
} // namespace Model
