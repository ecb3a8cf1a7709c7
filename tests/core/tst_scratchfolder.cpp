#include "core/SafeFile.h"
#include "core/ScratchFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Points the program's temporary folder at `folder` while it lives.
class TemporaryFolderAt
{
public:
    explicit TemporaryFolderAt(const QString &folder) : m_old(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolderAt() { qputenv("TMPDIR", m_old); }

private:
    QByteArray m_old;
};

// A lock on a folder's owner file from an open file of its own, as another live run holds it.
int holdOwner(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder + "/owner").constData(), O_RDWR);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool makeOld(const QString &path, int days)
{
    struct timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= days * 24 * 60 * 60;
    times[1] = times[0];
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

QStringList scratchFolders(const QString &parent)
{
    return QDir(parent).entryList({"kvistbo-*"}, QDir::AllEntries | QDir::Hidden | QDir::System |
                                                     QDir::NoDotAndDotDot);
}

} // namespace

class TestScratchFolder : public QObject
{
    Q_OBJECT

private slots:
    void foldersOfKilledRunsGoLiveOnesStay_data();
    void foldersOfKilledRunsGoLiveOnesStay();
    void liveFolderIsLockedAndGoesWithItsObject();
};

void TestScratchFolder::foldersOfKilledRunsGoLiveOnesStay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("owner"); // "gone", "held" or "none"
    QTest::addColumn<int>("daysOld");
    QTest::addColumn<bool>("removed");

    QTest::newRow("killed run") << "kvistbo-Ab12Cd"
                                << "gone" << 0 << true;
    QTest::newRow("live run") << "kvistbo-Ab12Cd"
                              << "held" << 0 << false;
    QTest::newRow("long live run") << "kvistbo-Ab12Cd"
                                   << "held" << 3 << false;
    const QString dead = QString::number(TestFiles::finishedProcessId());
    const QString alive = QString::number(QCoreApplication::applicationPid());
    QTest::newRow("killed before its lock") << "kvistbo-" + dead + "-Ab12Cd"
                                            << "none" << 0 << true;
    QTest::newRow("about to take its lock") << "kvistbo-" + alive + "-Ab12Cd"
                                            << "none" << 3 << false;
    QTest::newRow("earlier version") << "kvistbo-Ab12Cd"
                                     << "none" << 0 << false;
    QTest::newRow("earlier version, days old") << "kvistbo-Ab12Cd"
                                               << "none" << 2 << true;
    QTest::newRow("another program's") << "kvistbox-Ab12Cd"
                                       << "gone" << 0 << false;
    QTest::newRow("another program's, no owner") << "ravelund-Ab12Cd"
                                                 << "none" << 5 << false;
    QTest::newRow("another program's, our prefix") << "kvistbo-work.Ab12Cd"
                                                   << "none" << 5 << false;
}

void TestScratchFolder::foldersOfKilledRunsGoLiveOnesStay()
{
    QFETCH(QString, name);
    QFETCH(QString, owner);
    QFETCH(int, daysOld);
    QFETCH(bool, removed);

    QTemporaryDir parent;
    const QString left = parent.filePath(name);
    QVERIFY(QDir().mkpath(left + "/inner"));
    TestFiles::write(left + "/katalog.tdb", QByteArray(64 * 1024, 'x'));
    TestFiles::write(left + "/inner/base.tdb", "x");
    int held = -1;
    if (owner != "none") {
        TestFiles::write(left + "/owner", "4711 annan-dator\n");
        if (owner == "held")
            QVERIFY((held = holdOwner(left)) >= 0);
    }
    QVERIFY(makeOld(left, daysOld));
    // A link named like a scratch folder is not followed, nor is the folder it points at taken.
    const QString elsewhere = parent.filePath("annat");
    QVERIFY(QDir().mkpath(elsewhere));
    TestFiles::write(elsewhere + "/owner", "4711 annan-dator\n");
    QVERIFY(QFile::link(elsewhere, parent.filePath("kvistbo-Link01")));

    {
        const TemporaryFolderAt temp(parent.path());
        const ScratchFolder made;
        QCOMPARE(QFileInfo(made.path()).absolutePath(),
                 QFileInfo(parent.path()).absoluteFilePath());
        QVERIFY(QFileInfo(made.path())
                    .fileName()
                    .startsWith("kvistbo-" + QString::number(QCoreApplication::applicationPid()) +
                                "-"));
        QCOMPARE(QFileInfo::exists(left), !removed);
        QVERIFY(QFileInfo::exists(elsewhere + "/owner"));
        QVERIFY(QFileInfo(parent.filePath("kvistbo-Link01")).isSymLink());
    }
    if (held >= 0)
        ::close(held);
    QStringList expected{"kvistbo-Link01"};
    if (!removed && name.startsWith("kvistbo-"))
        expected << name;
    expected.sort();
    QCOMPARE(scratchFolders(parent.path()), expected);
}

void TestScratchFolder::liveFolderIsLockedAndGoesWithItsObject()
{
    QTemporaryDir parent;
    const TemporaryFolderAt temp(parent.path());
    auto first = std::make_unique<ScratchFolder>();
    const QString firstPath = first->path();
    TestFiles::write(first->filePath("katalog.tdb"), "x");
    QVERIFY(SafeFile::ownerOf(firstPath) == SafeFile::Owner::Alive);
    QCOMPARE(holdOwner(firstPath), -1);
    {
        const ScratchFolder second;
        QVERIFY(second.path() != firstPath);
        QVERIFY(QFileInfo::exists(first->filePath("katalog.tdb")));
        QCOMPARE(ScratchFolder::removeAbandoned(parent.path()), QStringList());
    }
    QCOMPARE(scratchFolders(parent.path()), QStringList{QFileInfo(firstPath).fileName()});
    first.reset();
    QCOMPARE(scratchFolders(parent.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestScratchFolder)
#include "tst_scratchfolder.moc"
