#include "db/Database.h"
#include "sheet/CsvReader.h"
#include "sheet/XlsxReader.h"
#include "support/CatalogueFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using CatalogueFixture::line;

// Runs the real executable as a user or a script would, with its settings in a temporary
// folder and without any display.
class TestBatchConversion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void importThenExportGivesTheFileBack();
    void classicKeysConvertWithoutADisplay();
    void existingDatabaseNeedsForce();
    void failuresExitNonZeroWithTheMessage_data();
    void failuresExitNonZeroWithTheMessage();
    void helpAndVersion();
    void forceReplacesTheFileALinkPointsAt();
    void leftoversOfKilledRunsAreRemovedWithANote();
    void busySettingsAreLeftAlone();
    void diffExitCodes_data();
    void diffExitCodes();
    void mergeExitCodes_data();
    void mergeExitCodes();
    void mergeSaysWhatItWrote_data();
    void mergeSaysWhatItWrote();
    void mergeNeverWritesOverADatabase();
    void gitHandsOverTemporaryCopies();
    void checkExitCodes_data();
    void checkExitCodes();
    void checkOfATdsLeavesNothingBehind();
    void lossyExportNeedsAllowLossy();
    void toSheetExitCodes_data();
    void toSheetExitCodes();
    void toSheetNeverWritesOverItsInput_data();
    void toSheetNeverWritesOverItsInput();
    void readersReadAHalfReplacedPairAsItLastStoodComplete_data();
    void readersReadAHalfReplacedPairAsItLastStoodComplete();
    void scratchFoldersOfKilledRunsAreRemovedByTheNextRun();

private:
    struct Run
    {
        int exitCode;
        QString out;
        QString err;
    };
    Run run(const QStringList &arguments, const QString &temporaryFolder = {});
    QString catalogue();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestBatchConversion::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

TestBatchConversion::Run TestBatchConversion::run(const QStringList &arguments,
                                                  const QString &temporaryFolder)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("XDG_CONFIG_HOME", m_dir->filePath("config"));
    if (!temporaryFolder.isEmpty())
        env.insert("TMPDIR", temporaryFolder);
    process.setProcessEnvironment(env);
    process.start(KVISTBO_EXECUTABLE, arguments);
    if (!process.waitForFinished(60000))
        qFatal("kvistbo did not finish");
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

QString TestBatchConversion::catalogue()
{
    return CatalogueFixture::write(m_dir->path(), "Katalog",
                                   {line("ABCDI060", "1", "Kontaktorer", "Nordel"),
                                    line("ABCDI060", "2", "Kontaktor 2", "O'Brien"),
                                    line("ABCDI080", "1", "Säkringar", "Åkerby")});
}

void TestBatchConversion::importThenExportGivesTheFileBack()
{
    const QString tds = catalogue();
    Run imported = run({"--import", tds});
    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(imported.err, QString());
    QVERIFY(QFile::exists(m_dir->filePath("Katalog.tdb")));

    Run exported = run({"--export", m_dir->filePath("Katalog.tdb"), m_dir->filePath("ut/Ny.tds")});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    const QByteArray written = TestFiles::read(m_dir->filePath("ut/Ny.tds"));
    // The articles come back byte for byte, then the completed equivalence rows of the group
    // that exists (the I060 family).
    QVERIFY(written.startsWith(TestFiles::read(tds)));
    QCOMPARE(written.count("=ABCDI060"), 5);
    QCOMPARE(TestFiles::read(m_dir->filePath("ut/Ny.tdx")), CatalogueFixture::tdx());

    // Opening for a conversion records the file as the last one opened.
    QSettings settings(m_dir->filePath("config/BRAX/Ravelund.conf"), QSettings::IniFormat);
    QCOMPARE(settings.value("LastFileName").toString(), m_dir->filePath("Katalog.tdb"));
    QCOMPARE(settings.value("Main/0RecentFile").toString(), m_dir->filePath("Katalog.tdb"));
}

void TestBatchConversion::classicKeysConvertWithoutADisplay()
{
    QVERIFY(run({"--import", catalogue()}).exitCode == 0);
    // Keys in any case, extensions added, a path with blanks split over arguments.
    QDir(m_dir->path()).mkpath("med blank");
    Run converted =
        run({"/in:" + m_dir->filePath("Katalog"), "/OUT:" + m_dir->filePath("med"), "blank/Ut"});
    QVERIFY2(converted.exitCode == 0, qPrintable(converted.err));
    QVERIFY(QFile::exists(m_dir->filePath("med blank/Ut.tds")));
    QVERIFY(QFile::exists(m_dir->filePath("med blank/Ut.tdx")));
}

void TestBatchConversion::existingDatabaseNeedsForce()
{
    const QString tds = catalogue();
    QCOMPARE(run({"--import", tds}).exitCode, 0);
    const QByteArray before = TestFiles::read(m_dir->filePath("Katalog.tdb"));
    Run again = run({"--import", tds});
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains("--force"), qPrintable(again.err));
    QCOMPARE(TestFiles::read(m_dir->filePath("Katalog.tdb")), before);
    QCOMPARE(run({"--import", tds, "--force"}).exitCode, 0);
}

void TestBatchConversion::failuresExitNonZeroWithTheMessage_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing input") << "missing"
                                   << "Hittar ej filen";
    QTest::newRow("not a database") << "text"
                                    << "frmMain:OpenMDB::ERROR:26 - Filen är ingen databas.";
    QTest::newRow("output folder cannot be made") << "blocked"
                                                  << "Kan ej skapa sökvägen";
    QTest::newRow("missing tdx on import") << "notdx"
                                           << "Databasbeskrivningsfilen är felaktig.";
    QTest::newRow("output through a link to the database") << "linked"
                                                           << "är samma fil som databasen";
    QTest::newRow("output is the database itself") << "itself"
                                                   << "är samma fil som databasen";
    QTest::newRow("empty tdx over a good database") << "emptytdx"
                                                    << "innehåller inga fältbeskrivningar";
    QTest::newRow("database name links to a folder") << "dirlink"
                                                     << "är en mapp (eller en länk till en mapp)";
}

void TestBatchConversion::failuresExitNonZeroWithTheMessage()
{
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    QStringList arguments{"--export", m_dir->filePath("Katalog.tdb"), m_dir->filePath("ut.tds")};
    if (setup == "text") {
        TestFiles::write(m_dir->filePath("Katalog.tdb"), QByteArray(2048, 'x'));
    } else if (setup == "blocked") {
        QCOMPARE(run({"--import", catalogue()}).exitCode, 0);
        TestFiles::write(m_dir->filePath("fil"), "a file where a folder should be");
        arguments[2] = m_dir->filePath("fil/under/ut.tds");
    } else if (setup == "linked" || setup == "itself") {
        QCOMPARE(run({"--import", catalogue()}).exitCode, 0);
        if (setup == "linked") {
            QVERIFY(QFile::link(m_dir->filePath("Katalog.tdb"), m_dir->filePath("ut.tds")));
        } else {
            // The database under a .tds name: the output pair's .tdx is checked as well.
            arguments[2] = m_dir->filePath("Katalog.tds");
            QFile::remove(m_dir->filePath("Katalog.tdx"));
            QVERIFY(QFile::link(m_dir->filePath("Katalog.tdb"), m_dir->filePath("Katalog.tdx")));
        }
    } else if (setup == "emptytdx") {
        const QString tds = catalogue();
        QCOMPARE(run({"--import", tds}).exitCode, 0);
        TestFiles::write(m_dir->filePath("Katalog.tdx"), "\r\n\r\n");
        arguments = QStringList{"--import", tds, "--force"};
    } else if (setup == "dirlink") {
        const QString tds = catalogue();
        QVERIFY(QDir(m_dir->path()).mkdir("mapp"));
        QVERIFY(QFile::link(m_dir->filePath("mapp"), m_dir->filePath("Katalog.tdb")));
        arguments = QStringList{"--import", tds, "--force"};
    } else if (setup == "notdx") {
        const QString tds = catalogue();
        QFile::remove(m_dir->filePath("Katalog.tdx"));
        arguments = QStringList{"--import", tds};
    }
    const QByteArray databaseBefore = TestFiles::read(m_dir->filePath("Katalog.tdb"));
    Run result = run(arguments);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(expected), qPrintable(result.err));
    // A failed run leaves the database it found as it was.
    QCOMPARE(TestFiles::read(m_dir->filePath("Katalog.tdb")), databaseBefore);
}

void TestBatchConversion::helpAndVersion()
{
    Run help = run({"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains("--export"));
    Run version = run({"--version"});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.out.startsWith("Ravelund "));
    // A bad command line with no display says why instead of crashing.
    Run bad = run({"/OUT:y.tds"});
    QVERIFY(bad.exitCode != 0);
    QVERIFY(bad.err.contains("SYNTAX:"));
}

void TestBatchConversion::forceReplacesTheFileALinkPointsAt()
{
    const QString tds = catalogue();
    QVERIFY(QDir(m_dir->path()).mkdir("lager"));
    const QString real = m_dir->filePath("lager/riktig.tdb");
    TestFiles::write(real, "old");
    QVERIFY(QFile::link(real, m_dir->filePath("Katalog.tdb")));
    Run forced = run({"--import", tds, "--force"});
    QVERIFY2(forced.exitCode == 0, qPrintable(forced.err));
    QVERIFY(QFileInfo(m_dir->filePath("Katalog.tdb")).isSymLink());
    QVERIFY(TestFiles::read(real).startsWith("SQLite format 3"));
    QCOMPARE(QDir(m_dir->filePath("lager")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"riktig.tdb"});
}

void TestBatchConversion::leftoversOfKilledRunsAreRemovedWithANote()
{
    const QString tds = catalogue();
    const QString id = QString::number(TestFiles::finishedProcessId());
    const QString staleDb = m_dir->filePath(".Katalog.tdb." + id + "-AbCdEf");
    TestFiles::write(staleDb, "half");
    Run imported = run({"--import", tds});
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
    QVERIFY2(imported.err.contains("En kvarlämnad temporär fil togs bort: " + staleDb),
             qPrintable(imported.err));
    QVERIFY(!QFile::exists(staleDb));

    const QString staleTds = m_dir->filePath(".Katalog.tds." + id + "-GhIjKl");
    TestFiles::write(staleTds, "half");
    Run exported = run({"--export", m_dir->filePath("Katalog.tdb"), tds});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    QVERIFY2(exported.err.contains(staleTds), qPrintable(exported.err));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"Katalog.tdb", "Katalog.tds", "Katalog.tdx"}));
}

// Another live program writing the settings: the conversion goes ahead without them.
void TestBatchConversion::busySettingsAreLeftAlone()
{
    const QString conf = m_dir->filePath("config/BRAX/Ravelund.conf");
    QVERIFY(QDir().mkpath(QFileInfo(conf).path()));
    QLockFile busy(conf + ".lock");
    QVERIFY(busy.tryLock(0));
    const QString tds = catalogue();
    Run result = run({"--import", tds});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(QFile::exists(m_dir->filePath("Katalog.tdb")));
    QVERIFY(!QFile::exists(conf));
    busy.unlock();
    QCOMPARE(run({"--export", m_dir->filePath("Katalog.tdb"), m_dir->filePath("ut.tds")}).exitCode,
             0);
    QVERIFY(QFile::exists(conf));
}

namespace {

// Groups with their head rows, and an equivalence line to `target`.
QStringList checkedCatalogue(const QString &target)
{
    return {line("ABCDI060", "-", "Kontaktorer"), line("ABCDI060", "1", "Kontaktor 1", "Nordel"),
            line("ABCDI080", "-", "Säkringar"), line("ABCDI080", "1", "Säkring 1", "Åkerby"),
            line("ABCDI071", "", "=" + target)};
}

} // namespace

void TestBatchConversion::checkExitCodes_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    QTest::newRow("clean database") << "ABCDI060"
                                    << "tdb" << QStringList{} << 0 << "0 fel, 0 varningar, 0 info";
    QTest::newRow("a warning") << "ABCDI099"
                               << "tdb" << QStringList{} << 1
                               << "varning eqv-missing-target ABCDI071, rad 4, fält BENÄMNING: "
                                  "Ekvivalensraden pekar på gruppen ABCDI099";
    QTest::newRow("a warning, errors asked for")
        << "ABCDI099"
        << "tdb" << QStringList{"--severity", "fel"} << 0 << "0 fel";
    QTest::newRow("a warning in a tds") << "ABCDI099"
                                        << "tds" << QStringList{} << 1 << "eqv-missing-target";
    QTest::newRow("missing file") << "ABCDI060"
                                  << "missing" << QStringList{} << 2 << "";
    QTest::newRow("not a database") << "ABCDI060"
                                    << "text" << QStringList{} << 2 << "";
    QTest::newRow("unknown format") << "ABCDI060"
                                    << "tdb" << QStringList{"--format", "xml"} << 2 << "";
}

void TestBatchConversion::checkExitCodes()
{
    QFETCH(QString, target);
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    const QString tds = CatalogueFixture::write(m_dir->path(), "Kat", checkedCatalogue(target));
    QString path = tds;
    if (file == "tdb")
        path = CatalogueFixture::importTds(tds);
    else if (file == "missing")
        path = m_dir->filePath("saknas.tdb");
    else if (file == "text")
        TestFiles::write(path = m_dir->filePath("text.tdb"), "ingen databas");
    const Run result = run(QStringList{"--check", path} + options);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.out.contains(output), qPrintable(result.out));
    if (exitCode == 2)
        QVERIFY(!result.err.isEmpty());
}

void TestBatchConversion::checkOfATdsLeavesNothingBehind()
{
    const QString tds = CatalogueFixture::write(m_dir->path(), "Kat", checkedCatalogue("ABCDI099"));
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden);
    const Run result = run({"--check", tds, "--format", "json"});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    const QJsonObject report = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QCOMPARE(report.value("counts").toObject().value("varning").toInt(), 1);
    const QJsonObject finding = report.value("findings").toArray().first().toObject();
    QCOMPARE(finding.value("rule").toString(), "eqv-missing-target");
    QCOMPARE(finding.value("group").toString(), "ABCDI071");
    QCOMPARE(finding.value("row").toInt(), 4);
    QCOMPARE(finding.value("field").toString(), "BENÄMNING");
}

void TestBatchConversion::lossyExportNeedsAllowLossy()
{
    const QString tdb = CatalogueFixture::importTds(catalogue());
    {
        Database db(tdb, Database::OpenMode::ReadWrite);
        db.exec("UPDATE Articles SET \"BENÄMNING\" = 'En benämning som inte ryms i fältet' "
                "WHERE TYP = '2'");
    }
    const QString out = m_dir->filePath("ut/Ut.tds");
    const Run refused = run({"--export", tdb, out});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("BENÄMNING: 1 värden kapas till fältets längd"),
             qPrintable(refused.err));
    QVERIFY(refused.err.contains("--allow-lossy"));
    QVERIFY(!QFile::exists(out));

    const Run allowed = run({"--export", tdb, out, "--allow-lossy"});
    QCOMPARE(allowed.exitCode, 0);
    QVERIFY(TestFiles::read(out).contains(TestFiles::cp1252("En benämning som in")));
}

void TestBatchConversion::toSheetExitCodes_data()
{
    QTest::addColumn<QString>("input"); // tds, tdb or missing
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("groups"); // the first column of the data rows written
    QTest::addColumn<QString>("error");

    QTest::newRow("whole catalogue from a tds")
        << "tds"
        << "ut.csv" << QStringList() << 0
        << QStringList({"Kontaktorer", "Kontaktorer", "Säkringar"}) << "";
    QTest::newRow("a group of a tdb")
        << "tdb"
        << "ut.xlsx" << QStringList{"--group", "ABCDI080"} << 0 << QStringList({"ABCDI080"}) << "";
    QTest::newRow("a group that is not there")
        << "tdb"
        << "ut.csv" << QStringList{"--group", "ABCDI999"} << 1 << QStringList()
        << "Gruppen ABCDI999 finns inte";
    QTest::newRow("missing input") << "missing"
                                   << "ut.csv" << QStringList() << 1 << QStringList() << "";
    QTest::newRow("--group without a name")
        << "tdb"
        << "ut.csv" << QStringList{"--group"} << 2 << QStringList() << "--to-sheet";
}

void TestBatchConversion::toSheetExitCodes()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, groups);
    QFETCH(QString, error);

    QString path = catalogue();
    if (input == "tdb")
        path = CatalogueFixture::importTds(path);
    else if (input == "missing")
        path = m_dir->filePath("saknas.tdb");
    const QString out = m_dir->filePath(output);
    const Run result = run(QStringList{"--to-sheet", path, out} + options);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(error), qPrintable(result.err));
    if (exitCode != 0) {
        QVERIFY(!result.err.isEmpty());
        QVERIFY(!QFile::exists(out));
        return;
    }
    const SheetTable written =
        output.endsWith(".xlsx") ? XlsxReader(out).read() : CsvReader::read(TestFiles::read(out));
    QStringList first;
    for (const QStringList &row : written.rows)
        first << row.first();
    QCOMPARE(first, groups);
}

namespace {

// A lock on a folder's owner file, as a live run holds it; -1 when it cannot be taken.
int holdOwner(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder + "/owner").constData(), O_RDWR | O_CREAT, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

void TestBatchConversion::toSheetNeverWritesOverItsInput_data()
{
    QTest::addColumn<QString>("input");   // tds or tdb
    QTest::addColumn<QString>("guarded"); // the input's file the output reaches: tds, tdx or tdb
    QTest::addColumn<bool>("viaLink");    // the output is a link to it; else the file itself

    QTest::newRow("link to the database") << "tdb"
                                          << "tdb" << true;
    QTest::newRow("link to the tds of a tds") << "tds"
                                              << "tds" << true;
    QTest::newRow("link to the tdx of a tds") << "tds"
                                              << "tdx" << true;
    QTest::newRow("link to the tdb beside a tds") << "tds"
                                                  << "tdb" << true;
    QTest::newRow("link to the tdx beside a tdb") << "tdb"
                                                  << "tdx" << true;
    QTest::newRow("a database named like a sheet") << "tdb"
                                                   << "tdb" << false;
}

void TestBatchConversion::toSheetNeverWritesOverItsInput()
{
    QFETCH(QString, input);
    QFETCH(QString, guarded);
    QFETCH(bool, viaLink);

    const QString tds = catalogue();
    QString tdb = CatalogueFixture::importTds(tds);
    if (!viaLink) {
        // Nothing but its name says what a file is: a database may well be called g1.csv.
        const QString renamed = m_dir->filePath("g1.csv");
        QVERIFY(QFile::rename(tdb, renamed));
        tdb = renamed;
    }
    const QMap<QString, QString> files{
        {"tds", tds}, {"tdx", m_dir->filePath("Katalog.tdx")}, {"tdb", tdb}};
    const QString in = input == "tds" ? tds : tdb;
    const QString target = files.value(guarded);
    QString out = target;
    if (viaLink) {
        out = m_dir->filePath("lank.csv");
        QVERIFY(QFile::link(target, out));
    }
    const QMap<QString, QByteArray> before = TestFiles::snapshot(m_dir->path());

    const Run result = run({"--to-sheet", in, out});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(out) && result.err.contains(target), qPrintable(result.err));
    QCOMPARE(TestFiles::snapshot(m_dir->path()), before);
}

void TestBatchConversion::readersReadAHalfReplacedPairAsItLastStoodComplete_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("state"); // where the replacement stopped, or "live"
    for (const char *command : {"diff", "diff --tdx", "merge", "check", "to-sheet"}) {
        for (const char *state : {"between the moves", "after both moves", "live"})
            QTest::addRow("%s, %s", command, state) << command << state;
    }
}

// An export of a new layout was cut off while it replaced Kat.tds/Kat.tdx. Every command that
// only reads the pair reads the old one, says so naming the user's files, and writes nothing
// beside them; while the replacing run lives, it refuses.
void TestBatchConversion::readersReadAHalfReplacedPairAsItLastStoodComplete()
{
    QFETCH(QString, command);
    QFETCH(QString, state);

    const QString folder = m_dir->filePath("katalog");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(m_dir->filePath("ut")));
    // The old pair has one warning for the check; a copy of it is the reference.
    const QString tds = CatalogueFixture::write(folder, "Kat", checkedCatalogue("ABCDI099"));
    const QString tdx = folder + "/Kat.tdx";
    const QString reference =
        CatalogueFixture::write(m_dir->filePath("ut"), "Ref", checkedCatalogue("ABCDI099"));
    // The new pair: a wider designation, so a new .tds read with the old .tdx is garbled.
    const QByteArray newTdx = TestFiles::crlf(
        {"BL_NAME,Blocknamn,8", "TYP,Typ,3", "BENÄMNING,Benämning,30", "FABRIKAT,Fabrikat,12"});
    QStringList newLines;
    for (const QStringList &v :
         {QStringList{"ABCDI060", "-", "Kontaktorer"},
          QStringList{"ABCDI060", "1", "Ny kontaktor med långt namn", "Nordel"},
          QStringList{"ABCDI071", "", "=ABCDI060"}})
        newLines << TestFiles::record(
            {{v.value(0), 8}, {v.value(1), 3}, {v.value(2), 30}, {v.value(3), 12}});
    const QString backup = folder + "/.Kat.tds.backup";
    QVERIFY(QDir().mkpath(backup));
    QVERIFY(QFile::copy(tds, backup + "/first"));
    QVERIFY(QFile::copy(tdx, backup + "/second"));
    TestFiles::write(backup + "/owner", "4711 annan-dator\n");
    TestFiles::write(tds, TestFiles::crlf(newLines));
    if (state != "between the moves")
        TestFiles::write(tdx, newTdx);
    int held = -1;
    if (state == "live")
        QVERIFY((held = holdOwner(backup)) >= 0);
    const QMap<QString, QByteArray> before = TestFiles::snapshot(folder);

    const QString out = m_dir->filePath(command == "to-sheet" ? "ut/ut.csv" : "ut/ut.tds");
    QStringList arguments;
    int exitCode = 0; // with the old pair read
    if (command == "diff") {
        arguments = {"--diff", tds, reference};
    } else if (command == "diff --tdx") {
        // Git's temporary copy of the old .tds, described by the work tree's pair.
        const QString copy = m_dir->filePath("ut/.merge_file_Ab12Cd");
        QVERIFY(QFile::copy(backup + "/first", copy));
        arguments = {"--diff", copy, reference, "--tdx", tds};
    } else if (command == "merge") {
        arguments = {"--merge", reference, tds, reference, "-o", out};
    } else if (command == "check") {
        arguments = {"--check", tds};
        exitCode = 1;
    } else {
        arguments = {"--to-sheet", tds, out};
    }
    const Run result = run(arguments);
    if (held >= 0)
        ::close(held);
    QCOMPARE(TestFiles::snapshot(folder), before);
    QVERIFY2(!result.err.contains(".backup") && !result.err.contains("kvistbo-"),
             qPrintable(result.err));
    if (state == "live") {
        QCOMPARE(result.exitCode, command == "to-sheet" ? 1 : 2);
        QVERIFY2(result.err.contains(tds + " och " + tdx + " ersätts just nu av en annan körning"),
                 qPrintable(result.err));
        QVERIFY(!QFile::exists(out));
        return;
    }
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.out + result.err));
    QVERIFY2(result.err.contains(tds + " och " + tdx +
                                 " lämnades halvt ersatta av en avbruten "
                                 "skrivning; den senaste kompletta versionen "
                                 "lästes."),
             qPrintable(result.err));
    QCOMPARE(result.err.count("halvt ersatta"), 1);
    if (command == "check")
        QVERIFY2(result.out.contains("eqv-missing-target"), qPrintable(result.out));
    if (command == "merge") {
        // The same as a merge of the old pair itself.
        const QString same = m_dir->filePath("ut/samma.tds");
        QCOMPARE(run({"--merge", reference, reference, reference, "-o", same}).exitCode, 0);
        QCOMPARE(TestFiles::read(out), TestFiles::read(same));
    }
    if (command == "to-sheet") {
        const QByteArray sheet = TestFiles::read(out);
        QVERIFY2(sheet.contains("Kontaktor 1") && !sheet.contains("Ny kontaktor"),
                 sheet.constData());
    }
}

// A killed run leaves its scratch folder with an owner nobody holds; the next run removes it,
// and leaves alone the folder a live run holds.
void TestBatchConversion::scratchFoldersOfKilledRunsAreRemovedByTheNextRun()
{
    const QString temp = m_dir->filePath("tmp");
    const QString killed = temp + "/kvistbo-Ab12Cd";
    const QString live = temp + "/kvistbo-Ef34Gh";
    QVERIFY(QDir().mkpath(killed));
    QVERIFY(QDir().mkpath(live));
    TestFiles::write(killed + "/katalog.tdb", QByteArray(1 << 20, 'x'));
    TestFiles::write(killed + "/owner", "4711 annan-dator\n");
    const int held = holdOwner(live);
    QVERIFY(held >= 0);
    TestFiles::write(live + "/katalog.tdb", "x");

    const QString a = catalogue();
    const Run result = run({"--diff", a, a}, temp);
    ::close(held);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"kvistbo-Ef34Gh"});
    QVERIFY(QFile::exists(live + "/katalog.tdb"));
}

QTEST_GUILESS_MAIN(TestBatchConversion)
#include "tst_batchconversion.moc"

void TestBatchConversion::diffExitCodes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("other"); // "same", "changed" or a missing file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("same") << QStringList() << "same" << 0 << "Katalogerna är lika."
                          << "";
    QTest::newRow("differ, text") << QStringList() << "changed" << 1
                                  << "FABRIKAT: \"O'Brien\" -> \"Öberg\""
                                  << "";
    QTest::newRow("differ, tsv")
        << QStringList{"--format", "tsv"} << "changed" << 1
        << "article-changed\tABCDI060\t2\tABCDI060; 2\tFABRIKAT\tO'Brien\tÖberg"
        << "";
    QTest::newRow("differ, json") << QStringList{"--format", "json"} << "changed" << 1
                                  << "\"FABRIKAT\": {"
                                  << "";
    QTest::newRow("missing file") << QStringList() << "saknas.tds" << 2 << ""
                                  << "Hittar ej filen";
    QTest::newRow("unknown key") << QStringList{"--key", "ARTNR"} << "changed" << 2 << ""
                                 << "Nyckelfältet ARTNR";
    QTest::newRow("unusable arguments") << QStringList{"--format", "xml"} << "same" << 2 << ""
                                        << "Okänt format xml";
}

void TestBatchConversion::diffExitCodes()
{
    QFETCH(QStringList, options);
    QFETCH(QString, other);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QString a = catalogue();
    CatalogueFixture::write(m_dir->path(), "same",
                            {line("ABCDI060", "1", "Kontaktorer", "Nordel"),
                             line("ABCDI060", "2", "Kontaktor 2", "O'Brien"),
                             line("ABCDI080", "1", "Säkringar", "Åkerby")});
    CatalogueFixture::write(m_dir->path(), "changed",
                            {line("ABCDI060", "1", "Kontaktorer", "Nordel"),
                             line("ABCDI060", "2", "Kontaktor 2", "Öberg"),
                             line("ABCDI080", "1", "Säkringar", "Åkerby")});
    const QString b =
        other.endsWith(".tds") ? m_dir->filePath(other) : m_dir->filePath(other + ".tds");
    const Run result = run(QStringList{"--diff", a, b} + options);
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.out + result.err));
    QVERIFY2(result.out.contains(out), qPrintable(result.out));
    if (err.isEmpty())
        QCOMPARE(result.err, QString());
    else
        QVERIFY2(result.err.contains(err), qPrintable(result.err));
}

void TestBatchConversion::mergeExitCodes_data()
{
    QTest::addColumn<QString>("theirs"); // FABRIKAT of type 2 on their side
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::newRow("clean") << "O'Brien" << 0 << "Sammanfogat utan konflikter";
    QTest::newRow("conflict")
        << "Lindqvist" << 1
        << "KONFLIKT grupp ABCDI060, typ 2 · Kontaktor 2 (ABCDI060; 2), fält FABRIKAT: "
           "bas \"O'Brien\", vår \"Öberg\", deras \"Lindqvist\"";
}

void TestBatchConversion::mergeExitCodes()
{
    QFETCH(QString, theirs);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    const QString base = catalogue();
    const QString ours = CatalogueFixture::write(m_dir->path(), "var",
                                                 {line("ABCDI060", "1", "Kontaktorer", "Nordel"),
                                                  line("ABCDI060", "2", "Kontaktor 2", "Öberg"),
                                                  line("ABCDI080", "1", "Säkringar", "Åkerby")});
    const QString other = CatalogueFixture::write(m_dir->path(), "deras",
                                                  {line("ABCDI060", "1", "Kontaktorer", "Nordel"),
                                                   line("ABCDI060", "2", "Kontaktor 2", theirs),
                                                   line("ABCDI080", "1", "Säkringar", "Ekman")});
    const Run result = run({"--merge", base, ours, other, "-o", m_dir->filePath("ut.tds")});
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.out + result.err));
    QVERIFY2(result.out.contains(out), qPrintable(result.out));
    // Our side for the conflict, their change elsewhere; then the export's completed "=" lines.
    QVERIFY(TestFiles::read(m_dir->filePath("ut.tds"))
                .startsWith(TestFiles::crlf({line("ABCDI060", "1", "Kontaktorer", "Nordel"),
                                             line("ABCDI060", "2", "Kontaktor 2", "Öberg"),
                                             line("ABCDI080", "1", "Säkringar", "Ekman")})));
    QCOMPARE(run({"--merge", base, ours, m_dir->filePath("saknas.tds"), "-o",
                  m_dir->filePath("ut2.tds")})
                 .exitCode,
             2);
    QVERIFY(!QFile::exists(m_dir->filePath("ut2.tds")));
}

// Ours narrowed FABRIKAT to 7 characters; theirs wrote "Lindqvist AB" in it. Nothing is
// claimed that did not happen: a refused merge writes nothing and says nothing on stdout.
void TestBatchConversion::mergeSaysWhatItWrote_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("oursType2"); // FABRIKAT of type 2 on each side
    QTest::addColumn<QString>("theirsType2");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString refused = "FABRIKAT: 1 värden kapas till fältets längd";
    QTest::newRow("values the export would cut: refused") << QStringList() << "O'Brien"
                                                          << "O'Brien" << 2 << "" << refused;
    QTest::newRow("values the export would cut, and a conflict: refused")
        << QStringList() << "Öberg"
        << "Ekman" << 2 << "" << refused;
    QTest::newRow("values cut with --allow-lossy")
        << QStringList{"--allow-lossy"} << "O'Brien"
        << "O'Brien" << 0
        << "Skrevs med --allow-lossy; värden som ändrades när de skrevs:\n  FABRIKAT: 1 värden "
           "kapas till fältets längd\nSammanfogat utan konflikter"
        << "";
    QTest::newRow("values cut with --allow-lossy, and a conflict")
        << QStringList{"--allow-lossy"} << "Öberg"
        << "Ekman" << 1 << "har vår sida för dem"
        << "";
}

void TestBatchConversion::mergeSaysWhatItWrote()
{
    QFETCH(QStringList, options);
    QFETCH(QString, oursType2);
    QFETCH(QString, theirsType2);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QString base = catalogue();
    const QString ours = CatalogueFixture::write(
        m_dir->path(), "var",
        {TestFiles::record({{"ABCDI060", 8}, {"1", 3}, {"Kontaktorer", 20}, {"Nordel", 7}}),
         TestFiles::record({{"ABCDI060", 8}, {"2", 3}, {"Kontaktor 2", 20}, {oursType2, 7}}),
         TestFiles::record({{"ABCDI080", 8}, {"1", 3}, {"Säkringar", 20}, {"Åkerby", 7}})});
    TestFiles::write(m_dir->filePath("var.tdx"),
                     TestFiles::crlf({"BL_NAME,Blocknamn,8", "TYP,Typ,3", "BENÄMNING,Benämning,20",
                                      "FABRIKAT,Fabrikat,7"}));
    const QString theirs =
        CatalogueFixture::write(m_dir->path(), "deras",
                                {line("ABCDI060", "1", "Kontaktorer", "Lindqvist AB"),
                                 line("ABCDI060", "2", "Kontaktor 2", theirsType2),
                                 line("ABCDI080", "1", "Säkringar", "Åkerby")});
    TestFiles::write(m_dir->filePath("ut.tds"), "gammal\r\n");
    const Run result =
        run(QStringList{"--merge", base, ours, theirs, "-o", m_dir->filePath("ut.tds")} + options);
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.out + result.err));
    if (out.isEmpty())
        QCOMPARE(result.out, QString());
    else
        QVERIFY2(result.out.contains(out), qPrintable(result.out));
    if (err.isEmpty())
        QCOMPARE(result.err, QString());
    else
        QVERIFY2(result.err.contains(err), qPrintable(result.err));
    const QByteArray written = TestFiles::read(m_dir->filePath("ut.tds"));
    QCOMPARE(written == "gammal\r\n", exitCode == 2);
}

// The export refuses to write over its own database; the merge refuses every database.
void TestBatchConversion::mergeNeverWritesOverADatabase()
{
    const QString base = catalogue();
    const QString ours =
        CatalogueFixture::importDatabase(m_dir->path(), "var",
                                         {line("ABCDI060", "1", "Kontaktorer", "Ekman"),
                                          line("ABCDI060", "2", "Kontaktor 2", "O'Brien"),
                                          line("ABCDI080", "1", "Säkringar", "Åkerby")});
    const QByteArray before = TestFiles::read(ours);
    const Run result = run({"--merge", base, ours, base, "-o", ours});
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.contains(ours + " är en databas"), qPrintable(result.err));
    QCOMPARE(TestFiles::read(ours), before);
    QVERIFY(!QFile::exists(m_dir->filePath("var.tdx")) ||
            TestFiles::read(m_dir->filePath("var.tdx")) == CatalogueFixture::tdx());
}

// Git names temporary copies without a .tdx beside them; --tdx names the work tree's file.
void TestBatchConversion::gitHandsOverTemporaryCopies()
{
    const QString tds = catalogue();
    const QString copy = m_dir->filePath(".merge_file_a1b2c3");
    QVERIFY(QFile::copy(tds, copy));
    QCOMPARE(run({"--diff", copy, tds}).exitCode, 2);
    const Run result = run({"--diff", copy, tds, "--tdx", tds});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
}
