#include "compare/GitFieldDescriptions.h"
#include "core/AppError.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A layout whose FABRIKAT is `width` wide, and a catalogue of two articles in it.
QByteArray tdx(int width)
{
    return TestFiles::crlf(
        {"BL_NAME,Blocknamn,8", "TYP,Typ,3", QStringLiteral("FABRIKAT,Fabrikat,%1").arg(width)});
}

QByteArray tds(int width, const QString &maker)
{
    return TestFiles::crlf({TestFiles::record({{"ABCDI010", 8}, {"-", 3}, {"", width}}),
                            TestFiles::record({{"ABCDI010", 8}, {"1", 3}, {maker, width}})});
}

} // namespace

class TestGitFieldDescriptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void eachSideGetsTheTdxOfItsRevision_data();
    void eachSideGetsTheTdxOfItsRevision();

private:
    QString git(const QStringList &arguments);
    void commit(int width, const QString &maker, const QString &message);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_repo;
    QString m_previousFolder;
};

void TestGitFieldDescriptions::initTestCase()
{
    if (QStandardPaths::findExecutable("git").isEmpty())
        QSKIP("git is not installed");
}

void TestGitFieldDescriptions::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The user's own git configuration stays out of it.
    qputenv("HOME", m_dir->path().toLocal8Bit());
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    m_repo = m_dir->filePath("repo");
    QVERIFY(QDir().mkpath(m_repo + "/lista"));
    git({"init", "-q", "-b", "main"});
    git({"config", "user.email", "test@example.org"});
    git({"config", "user.name", "Test"});
    m_previousFolder = QDir::currentPath();
    // git runs its drivers at the top of the work tree, with paths relative to it.
    QDir::setCurrent(m_repo);
}

void TestGitFieldDescriptions::cleanup()
{
    QDir::setCurrent(m_previousFolder);
    for (const QString &variable : QProcessEnvironment::systemEnvironment().keys()) {
        if (variable.startsWith("GITHEAD_"))
            qunsetenv(qPrintable(variable));
    }
}

QString TestGitFieldDescriptions::git(const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(m_repo);
    process.start("git", arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("git %s failed: %s", qPrintable(arguments.join(' ')),
               process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void TestGitFieldDescriptions::commit(int width, const QString &maker, const QString &message)
{
    TestFiles::write(m_repo + "/lista/kat.tds", tds(width, maker));
    TestFiles::write(m_repo + "/lista/kat.tdx", tdx(width));
    git({"add", "-A"});
    git({"commit", "-q", "-m", message});
}

void TestGitFieldDescriptions::eachSideGetsTheTdxOfItsRevision_data()
{
    QTest::addColumn<QString>("where");     // where git holds the side's content
    QTest::addColumn<int>("width");         // the layout it was written with
    QTest::addColumn<int>("expectedWidth"); // the layout of the .tdx found; 0 for none needed
    QTest::addColumn<QString>("error");     // what a refusal says
    QTest::newRow("the work-tree file itself") << "worktree" << 16 << 16 << "";
    QTest::newRow("an older commit") << "history" << 12 << 12 << "";
    QTest::newRow("staged, not committed") << "index" << 14 << 14 << "";
    QTest::newRow("a head only MERGE_HEAD names") << "merge-head" << 10 << 10 << "";
    QTest::newRow("a head only GITHEAD_<id> names") << "githead" << 10 << 10 << "";
    QTest::newRow("nowhere, lines fit the work tree's .tdx") << "nowhere" << 16 << 16 << "";
    QTest::newRow("nowhere, lines too long for the work tree's .tdx")
        << "nowhere" << 20 << 0
        << "Fältbeskrivningen för lista/kat.tds i deras version kunde inte hittas i git, och "
           "%1 passar inte: rad 1 är 31 tecken lång men posten 27 tecken; sammanfoga och "
           "checka in lista/kat.tdx först och kör sedan sammanfogningen igen.";
    QTest::newRow("the missing side of an added catalogue") << "devnull" << 0 << 0 << "";
}

void TestGitFieldDescriptions::eachSideGetsTheTdxOfItsRevision()
{
    QFETCH(QString, where);
    QFETCH(int, width);
    QFETCH(int, expectedWidth);
    QFETCH(QString, error);
    commit(12, "Nordel", "smal");
    // A commit no branch holds: only what is being merged names it.
    git({"checkout", "-q", "--detach"});
    commit(10, "Ekman", "lös");
    const QString loose = git({"rev-parse", "HEAD"});
    git({"checkout", "-q", "main"});
    commit(16, "Åkerby", "bred");

    QString side = m_dir->filePath("git-blob-x/kat.tds");
    QVERIFY(QDir().mkpath(QFileInfo(side).absolutePath()));
    const QByteArray content = tds(width, where == "nowhere" ? "Okänd" : "Nordel");
    if (where == "worktree") {
        side = "lista/kat.tds";
    } else if (where == "history") {
        TestFiles::write(side, content);
    } else if (where == "index") {
        TestFiles::write(m_repo + "/lista/kat.tds", tds(14, "Staged"));
        TestFiles::write(m_repo + "/lista/kat.tdx", tdx(14));
        git({"add", "-A"});
        TestFiles::write(m_repo + "/lista/kat.tdx", tdx(16)); // the work tree moved on
        TestFiles::write(side, tds(14, "Staged"));
    } else if (where == "merge-head" || where == "githead") {
        TestFiles::write(side, tds(10, "Ekman"));
        if (where == "merge-head")
            TestFiles::write(m_repo + "/.git/MERGE_HEAD", loose.toLatin1() + "\n");
        else
            qputenv(qPrintable("GITHEAD_" + loose), "deras");
    } else if (where == "nowhere") {
        TestFiles::write(side, content);
    } else if (where == "devnull") {
        side = "/dev/null";
    }

    ScriptedPrompter prompter;
    GitFieldDescriptions descriptions("lista/kat.tds", {}, prompter);
    try {
        const QString found = descriptions.tdxFor(side, GitFieldDescriptions::Side::Theirs);
        QVERIFY2(error.isEmpty(), qPrintable(found));
        if (expectedWidth == 0)
            QCOMPARE(found, QString());
        else
            QCOMPARE(TestFiles::read(found), tdx(expectedWidth));
    } catch (const AppError &e) {
        const QString top = QFileInfo(m_repo).canonicalFilePath();
        QCOMPARE(e.description(), error.arg(top + "/lista/kat.tdx"));
    }
    QVERIFY(prompter.shown.isEmpty());
    // Nothing of the repository was changed by looking.
    QCOMPARE(git({"status", "--porcelain"}).isEmpty(), where != "index");
}

QTEST_GUILESS_MAIN(TestGitFieldDescriptions)
#include "tst_gitfielddescriptions.moc"
