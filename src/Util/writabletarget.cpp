#include "Util/writabletarget.h"

#include <QFile>
#include <QFileDevice>
#include <QIODevice>

#include <sys/stat.h>

#include <cerrno>

namespace Util {

QString WritableTarget::problem(const QString& path)
{
    struct stat status;
    // stat follows links, so a link to a regular file is written through
    // and one to a device is refused; a dangling link or a missing file is
    // simply created.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    if (S_ISREG(status.st_mode))
        return QString();
    return QStringLiteral("it is not a regular file");
}

bool WritableTarget::writeAll(QIODevice& device, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 written = device.write(data + done, size - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool WritableTarget::flush(QFileDevice& file)
{
    if (file.flush())
        return true;
    // A write cut short sets no reason; the flushed part has left the
    // buffer, so flushing the rest makes the system say why it stops.
    for (int attempt = 0; attempt < 2 && file.error() == QFileDevice::WriteError; ++attempt) {
        const QString before = file.errorString();
        file.unsetError();
        if (file.flush())
            return true;
        if (file.errorString() != before)
            break;
    }
    return false;
}

QString WritableTarget::failureReason(QFileDevice& file)
{
    // What a device says when it was given no reason.
    const QString none = QFile().errorString();
    if (file.errorString() != none)
        return file.errorString();
    file.unsetError();
    // A save file refuses writes once one failed; what is left in its buffer
    // is flushed all the same.
    const char probe = '\n';
    file.write(&probe, 1);
    flush(file);
    return file.errorString();
}

} // namespace Util
