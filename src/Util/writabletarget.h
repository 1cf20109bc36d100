#pragma once

#include <QString>

class QFileDevice;
class QIODevice;

namespace Util {

// WritableTarget: what every writer of the program asks before it opens a
// path for writing. A save goes through a temporary file renamed over the
// path, which would put a regular file in place of a device, a pipe or a
// socket; opening a pipe for writing can block for ever. So only a path
// that holds nothing yet or a regular file (also through a link) is
// written.
class WritableTarget
{
public:
    // Empty when the path may be written; otherwise the reason, as
    // "it is not a regular file", to follow the writer's own failure text.
    static QString problem(const QString& path);

    // Writes all bytes, going on after a short write: the write after one
    // that stopped short fails with the system's reason (a full disk, a
    // file size limit), which the device's errorString then tells.
    static bool writeAll(QIODevice& device, const char* data, qint64 size);
    // Flushes the file's buffer; a flush that stops short is tried again so
    // that its errorString gives the system's reason instead of none.
    static bool flush(QFileDevice& file);

    // Why writing the file failed: its errorString, or, when a write cut
    // short left no reason, the system's reason for the write after it.
    // That probe writes into the file, so it is only for a file about to
    // be discarded (a save file whose writing is then cancelled).
    static QString failureReason(QFileDevice& file);

    WritableTarget() = delete;
};

} // namespace Util
