#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace TestSupport {

// A named pipe with a reader held open without blocking, so that a writer
// that opens it anyway gets through instead of waiting for ever.
class Pipe
{
public:
    explicit Pipe(const QString& path) : native(QFile::encodeName(path))
    {
        made = mkfifo(native.constData(), 0600) == 0;
        reader = made ? open(native.constData(), O_RDONLY | O_NONBLOCK) : -1;
    }
    ~Pipe()
    {
        if (reader >= 0)
            close(reader);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool ready() const { return made && reader >= 0; }
    // True while the node at the path is still this pipe, nothing written
    // into it.
    bool untouched() const
    {
        struct stat status;
        if (lstat(native.constData(), &status) != 0 || !S_ISFIFO(status.st_mode))
            return false;
        char byte;
        return read(reader, &byte, 1) <= 0;
    }

private:
    QByteArray native;
    bool made = false;
    int reader = -1;
};

// Files of the process cannot grow beyond the given size while this lives:
// a write past it fails with EFBIG after a short write, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        struct rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit previous;
    void (*previousHandler)(int);
};

} // namespace TestSupport
