// The check every writer makes before it opens a path, the writes that
// report the system's reason and the memory the program can still be given.

#include "Util/physicalmemory.h"
#include "Util/writabletarget.h"
#include "support/filenodes.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Util::WritableTarget;

// Puts one node of each kind into a temporary folder and compares the answer for each path with
// the expected text, an empty string meaning that the path may be written. Links are judged by
// what they lead to, so a dangling link counts like a missing file.
TEST(WritableTargetTest, OnlyNothingOrARegularFileMayBeWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString regular = folder.filePath("regular");
    {
        QFile file(regular);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TestSupport::Pipe pipe(folder.filePath("pipe"));
    ASSERT_TRUE(pipe.ready());
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder"));
    ASSERT_TRUE(QFile::link(regular, folder.filePath("link-to-regular")));
    ASSERT_TRUE(QFile::link(folder.filePath("pipe"), folder.filePath("link-to-pipe")));
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere"), folder.filePath("dangling")));
    // Binding a Unix socket to a path is what creates the socket node there; the descriptor is
    // needed for nothing else.
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(folder.filePath("socket"));
    // sun_path is a fixed array and size() leaves out the closing zero, so the strict comparison
    // keeps room for the byte that strcpy adds.
    ASSERT_LT(std::size_t(socketPath.size()), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.constData());
    ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const QString refused = QStringLiteral("it is not a regular file");
    const struct
    {
        const char* name;
        QString path;
        QString problem;
    } cases[] = {
        {"missing", folder.filePath("missing"), QString()},
        {"regular file", regular, QString()},
        {"link to a regular file", folder.filePath("link-to-regular"), QString()},
        {"dangling link", folder.filePath("dangling"), QString()},
        {"pipe", folder.filePath("pipe"), refused},
        {"link to a pipe", folder.filePath("link-to-pipe"), refused},
        {"folder", folder.filePath("folder"), refused},
        {"socket", folder.filePath("socket"), refused},
        {"character device", QStringLiteral("/dev/null"), refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WritableTarget::problem(c.path), c.problem);
    }
    close(socketFd);
    // Fails if a check wrote into the pipe or put another node in its place.
    EXPECT_TRUE(pipe.untouched());
}

// Past a file size limit a write stops short and tells no reason; the next
// write fails with EFBIG, whose text is the system's.
TEST(WritableTargetTest, AWriteCutShortTellsTheSystemsReason)
{
    QTemporaryDir folder;
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    const std::vector<char> bytes(100000, 'x');
    {
        SCOPED_TRACE("buffered, then flushed");
        QSaveFile file(folder.filePath("flushed"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Set only after the file is open and declared after it, so the limit is lifted before the
        // file object is destroyed. It holds for the whole process, which is why each block has
        // its own.
        TestSupport::FileSizeLimit limit(1000);
        // Smaller than Qt's write buffer, so it is held until the flush.
        ASSERT_EQ(file.write(bytes.data(), 5000), 5000);
        // Only here do the 5000 bytes meet the limit of 1000: the write above succeeded because it
        // went no further than the buffer.
        EXPECT_FALSE(WritableTarget::flush(file));
        EXPECT_EQ(file.errorString(), reason);
        // Abandons the save, so the cut-off content never reaches the target path.
        file.cancelWriting();
    }
    {
        SCOPED_TRACE("written at once");
        QSaveFile file(folder.filePath("direct"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        TestSupport::FileSizeLimit limit(1000);
        // 100000 bytes are too many for the buffer, so the limit is met inside writeAll itself and
        // no flush is needed to see the failure.
        EXPECT_FALSE(WritableTarget::writeAll(file, bytes.data(), qint64(bytes.size())));
        EXPECT_EQ(file.errorString(), reason);
        file.cancelWriting();
    }
    {
        SCOPED_TRACE("within the limit");
        QSaveFile file(folder.filePath("fits"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The limit equals the size of the data, which shows that a file may grow right up to it.
        TestSupport::FileSizeLimit limit(bytes.size());
        EXPECT_TRUE(WritableTarget::writeAll(file, bytes.data(), qint64(bytes.size())));
        EXPECT_TRUE(WritableTarget::flush(file));
        EXPECT_TRUE(file.commit());
        // QSaveFile writes to a temporary file and renames it on commit, so the size is read back
        // from the final path.
        EXPECT_EQ(QFile(folder.filePath("fits")).size(), qint64(bytes.size()));
    }
}

// With the address space limited to 64 MiB beyond what the program uses,
// no more than that is available, however much the machine has free.
TEST(PhysicalMemoryTest, AvailableMemoryIsNoMoreThanTheAddressSpaceLeaves)
{
    const std::uint64_t available = Util::PhysicalMemory::getAvailableBytes();
    EXPECT_GT(available, 0u);
    EXPECT_LE(available, Util::PhysicalMemory::getBytes());

    // The limit is set in a child process, because lowering it here would starve the tests that
    // follow. The child reports through its exit code: 0 for a correct figure, 1 for a wrong one,
    // 2 when the limit could not be set up.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            // The first number in statm is the whole virtual size in pages, the quantity that
            // RLIMIT_AS restricts.
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const std::uint64_t used = std::uint64_t(pages) * std::uint64_t(sysconf(_SC_PAGE_SIZE));
        const std::uint64_t room = std::uint64_t(64) << 20;
        struct rlimit limit;
        getrlimit(RLIMIT_AS, &limit);
        // Only the soft limit changes. With 100 MiB in use, for example, it becomes 164 MiB, which
        // leaves 64 MiB to be had.
        limit.rlim_cur = used + room;
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        const std::uint64_t left = Util::PhysicalMemory::getAvailableBytes();
        // _exit skips the exit handlers and stream flushing that the child inherited from the test
        // program.
        _exit(left > 0 && left <= room ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False when a signal ended the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
