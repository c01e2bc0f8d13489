// Writing a file durably: through symbolic links whatever the name's length, and failures
// that carry the operating system's reason while the old file stays whole.
#include "core/datafile/filefailures.h"
#include "core/desktop/failure.h"
#include "core/files/durablefile.h"
#include "core/files/userpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The error the next rename or fsync of this process fails with; 0 lets them run.
int failRenameWith = 0;
int failSyncWith = 0;
} // namespace

// Stand in for the C library's calls in this test program, so that a refusal the disk cannot
// be made to give on demand (EIO, EBUSY) can be seen through to the failure it gives.
extern "C" int rename(const char *from, const char *to)
{
    if (failRenameWith != 0) {
        errno = std::exchange(failRenameWith, 0);
        return -1;
    }
    return int(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

extern "C" int fsync(int handle)
{
    if (failSyncWith != 0) {
        errno = std::exchange(failSyncWith, 0);
        return -1;
    }
    return int(::syscall(SYS_fsync, handle));
}

class TestDurableFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesThroughALinkForEveryNameLength_data();
    void writesThroughALinkForEveryNameLength();
    void linkChainsAndLoops();
    void failuresGiveTheSystemsReason_data();
    void failuresGiveTheSystemsReason();
    void nameTooLong();
    void userPaths_data();
    void userPaths();

private:
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    static QByteArray read(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
    }
    static bool write(const QString &file, const QByteArray &bytes)
    {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDurableFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    failRenameWith = 0;
    failSyncWith = 0;
}

void TestDurableFile::writesThroughALinkForEveryNameLength_data()
{
    QTest::addColumn<int>("length");
    for (const int length : {8, 247, 248, 249, 250, 255})
        QTest::addRow("%d bytes", length) << length;
}

void TestDurableFile::writesThroughALinkForEveryNameLength()
{
    QFETCH(int, length);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("kept")));
    const QString target = path(QStringLiteral("kept/wings.bee"));
    QVERIFY(write(target, "old"));
    QVERIFY(QFile::setPermissions(
        target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QString link = path(QString(length - 4, QLatin1Char('w')) + QStringLiteral(".bee"));
    QCOMPARE(QFile::encodeName(QFileInfo(link).fileName()).size(), length);
    QVERIFY(QFile::link(QStringLiteral("kept/wings.bee"), link));

    QCOMPARE(files::writeDurably(link, "new"), std::nullopt);
    // The link stays a link, its file holds the new bytes with its permissions, and nothing
    // is left beside either.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(read(target), QByteArray("new"));
    QCOMPARE(QFile::permissions(target) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
        QFileDevice::ReadGroup);
    QCOMPARE(entries(path(QStringLiteral("kept"))), QStringList {QStringLiteral("wings.bee")});
    QCOMPARE(entries(m_dir->path()), QStringList {QFileInfo(link).fileName()});
}

void TestDurableFile::linkChainsAndLoops()
{
    // A chain of links ends at the file written; a link to nothing yet makes the file it names.
    QVERIFY(QFile::link(QStringLiteral("second"), path(QStringLiteral("first"))));
    QVERIFY(QFile::link(QStringLiteral("real.bee"), path(QStringLiteral("second"))));
    QCOMPARE(files::writeDurably(path(QStringLiteral("first")), "chain"), std::nullopt);
    QCOMPARE(read(path(QStringLiteral("real.bee"))), QByteArray("chain"));
    QVERIFY(QFileInfo(path(QStringLiteral("first"))).isSymLink());
    QVERIFY(QFileInfo(path(QStringLiteral("second"))).isSymLink());

    // Links that go round are refused with the system's words for it.
    QVERIFY(QFile::link(QStringLiteral("loop-b"), path(QStringLiteral("loop-a"))));
    QVERIFY(QFile::link(QStringLiteral("loop-a"), path(QStringLiteral("loop-b"))));
    const auto failure = files::writeDurably(path(QStringLiteral("loop-a")), "x");
    QVERIFY(failure);
    QCOMPARE(failure->code, datafile::pathFileAccessError().code);
    QCOMPARE(failure->reason, qt_error_string(ELOOP));
    QVERIFY(QFileInfo(path(QStringLiteral("loop-a"))).isSymLink());
}

void TestDurableFile::failuresGiveTheSystemsReason_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description");
    // A refused rename is a refusal, not a device failure; only EIO is one.
    QTest::newRow("rename refused") << "rename" << EACCES << 70 << "Permission denied";
    QTest::newRow("rename busy") << "rename" << EBUSY << 75 << "Path/File access error";
    QTest::newRow("rename across disks") << "rename" << EXDEV << 75 << "Path/File access error";
    QTest::newRow("rename read-only disk") << "rename" << EROFS << 70 << "Permission denied";
    QTest::newRow("sync device error") << "fsync" << EIO << 57 << "Device I/O error";
    QTest::newRow("sync disk full") << "fsync" << ENOSPC << 61 << "Disk full";
    QTest::newRow("sync over quota") << "fsync" << EDQUOT << 61 << "Disk full";
}

void TestDurableFile::failuresGiveTheSystemsReason()
{
    QFETCH(QString, step);
    QFETCH(int, error);
    QFETCH(int, code);
    QFETCH(QString, description);
    const QString file = path(QStringLiteral("wings.bee"));
    QVERIFY(write(file, "old"));
    (step == QLatin1String("rename") ? failRenameWith : failSyncWith) = error;

    const auto failure = files::writeDurably(file, "new");
    QVERIFY(failure);
    QCOMPARE(failure->code, code);
    QCOMPARE(failure->description, description);
    QCOMPARE(failure->reason, qt_error_string(error));
    QCOMPARE(failure->explained(), description + QStringLiteral(": ") + qt_error_string(error));
    QCOMPARE(read(file), QByteArray("old"));
    QCOMPARE(entries(m_dir->path()), QStringList {QStringLiteral("wings.bee")});
}

void TestDurableFile::nameTooLong()
{
    // One byte more than a folder entry may have: the name is at fault, not the device.
    const QString file = path(QString(256, QLatin1Char('w')));
    const auto failure = files::writeDurably(file, "x");
    QVERIFY(failure);
    QCOMPARE(failure->code, datafile::badFileName().code);
    QCOMPARE(failure->reason, qt_error_string(ENAMETOOLONG));
    QVERIFY(entries(m_dir->path()).isEmpty());
}

void TestDurableFile::userPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("absolute");
    // A leading colon is part of a file's name here, never one of Qt's built-in resources.
    QTest::newRow("colon") << ":b9 colon.bmp"
                           << "/scans/:b9 colon.bmp";
    QTest::newRow("colon folder") << ":x/w.jpg"
                                  << "/scans/:x/w.jpg";
    QTest::newRow("relative") << "../w.jpg"
                              << "/w.jpg";
    QTest::newRow("absolute") << "/data//w.jpg"
                              << "/data/w.jpg";
    QTest::newRow("absolute with a colon") << "/data/:w.jpg"
                                           << "/data/:w.jpg";
}

void TestDurableFile::userPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, absolute);
    QCOMPARE(files::absoluteUserPath(path, QStringLiteral("/scans")), absolute);
    // A colon name made absolute is a file that Qt opens as one.
    const QString onDisk = files::absoluteUserPath(QStringLiteral(":on disk.txt"), m_dir->path());
    QVERIFY(write(onDisk, "x"));
    QCOMPARE(read(onDisk), QByteArray("x"));
}

QTEST_GUILESS_MAIN(TestDurableFile)
#include "tst_durablefile.moc"
