#include "compare/CatalogueComparison.h"
#include "compare/ComparisonReport.h"
#include "core/AppError.h"
#include "db/Database.h"
#include "support/CatalogueFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using CatalogueFixture::line;

namespace {

QStringList replaced(QStringList lines, int index, const QString &with)
{
    lines[index] = with;
    return lines;
}

// The lines with one replaced, or removed when `replacement` is empty.
QStringList with(QStringList lines, int index, const QString &replacement)
{
    if (replacement.isEmpty())
        lines.removeAt(index);
    else
        lines[index] = replacement;
    return lines;
}

// The fixture layout with FABRIKAT 16 wide, or with ARTNR 6 added.
QString wideLine(const QString &blockName, const QString &type, const QString &designation,
                 const QString &manufacturer)
{
    return TestFiles::record({{blockName, 8}, {type, 3}, {designation, 20}, {manufacturer, 16}});
}

QByteArray wideTdx()
{
    return TestFiles::crlf(
        {"BL_NAME,Blocknamn,8", "TYP,Typ,3", "BENÄMNING,Benämning,20", "FABRIKAT,Fabrikat,16"});
}

QString tsvBody(const CatalogueDifferences &d)
{
    QStringList lines = ComparisonReport::tsv(d).split('\n', Qt::SkipEmptyParts);
    lines.removeFirst();
    return lines.join('\n');
}

QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestCatalogueComparison : public QObject
{
    Q_OBJECT

private slots:
    void differences_data();
    void differences();
    void renumberingAloneIsNoChange();
    void inputsAreLeftAsTheyWere();
    void unusableInputsThrow_data();
    void unusableInputsThrow();
    void missingRowNumbersAreNamed();
    void textNamesArticlesAndCountsFromOne();
    void linesAgainstTheRecordLength_data();
    void linesAgainstTheRecordLength();
    void missingSideIsAnEmptyCatalogue_data();
    void missingSideIsAnEmptyCatalogue();
    void eachSideIsReadWithItsOwnTdx();
    void halfReplacedPairIsReadAsItLastStoodComplete_data();
    void halfReplacedPairIsReadAsItLastStoodComplete();
};

void TestCatalogueComparison::differences_data()
{
    QTest::addColumn<QStringList>("linesA");
    QTest::addColumn<QStringList>("linesB");
    QTest::addColumn<QByteArray>("tdxB"); // empty: the fixture's
    QTest::addColumn<QStringList>("key"); // empty: BL_NAME and TYP
    QTest::addColumn<QStringList>("expected");

    const QStringList a = CatalogueFixture::twoGroups();
    QTest::newRow("same") << a << a << QByteArray() << QStringList() << QStringList();
    QTest::newRow("one field changed")
        << a << replaced(a, 1, line("ABCDI010", "1", "Kontaktor 1", "Norrel")) << QByteArray()
        << QStringList()
        << QStringList{"article-changed\tABCDI010\t1\tABCDI010; 1\tFABRIKAT\tNordel\tNorrel"};
    QStringList inserted = a;
    inserted.insert(2, line("ABCDI010", "5", "Ny"));
    QTest::newRow("added in the middle of a group")
        << a << inserted << QByteArray() << QStringList()
        << QStringList{"article-added\tABCDI010\t5\tABCDI010; 5\t\t\t"};
    QStringList removed = a;
    removed.removeAt(2);
    QTest::newRow("removed") << a << removed << QByteArray() << QStringList()
                             << QStringList{"article-removed\tABCDI010\t2\tABCDI010; 2\t\t\t"};
    QStringList swapped = a;
    swapped.swapItemsAt(2, 3);
    // The fewest moves: an adjacent swap is one, and so is one article moved to the end.
    QTest::newRow("two swapped") << a << swapped << QByteArray() << QStringList()
                                 << QStringList{
                                        "article-moved\tABCDI010\t2\tABCDI010; 2\tRAD\t3\t4"};
    QStringList toTheEnd = a;
    toTheEnd.move(1, 3);
    QTest::newRow("one moved to the end")
        << a << toTheEnd << QByteArray() << QStringList()
        << QStringList{"article-moved\tABCDI010\t1\tABCDI010; 1\tRAD\t2\t4"};
    QTest::newRow("group description changed")
        << a << replaced(a, 0, line("ABCDI010", "-", "Kontaktdon")) << QByteArray() << QStringList()
        << QStringList{"group-changed\tABCDI010\t\t\tDESCRIPTION\tKontaktorer\tKontaktdon",
                       "article-changed\tABCDI010\t-\tABCDI010; -\tBENÄMNING\tKontaktorer\t"
                       "Kontaktdon"};
    QStringList regrouped = a.mid(0, 4);
    regrouped << line("ABCDI030", "-", "Säkringar") << line("ABCDI030", "1", "Säkring") << a.last();
    QTest::newRow("group added and removed")
        << a << regrouped << QByteArray() << QStringList()
        << QStringList{"group-removed\tABCDI020\t\t\tDESCRIPTION\tReläer\t",
                       "group-added\tABCDI030\t\t\tDESCRIPTION\t\tSäkringar",
                       "article-removed\tABCDI020\t-\tABCDI020; -\t\t\t",
                       "article-removed\tABCDI020\t1\tABCDI020; 1\t\t\t",
                       "article-added\tABCDI030\t-\tABCDI030; -\t\t\t",
                       "article-added\tABCDI030\t1\tABCDI030; 1\t\t\t"};
    QTest::newRow("equivalence line changed")
        << a << replaced(a, 6, line("ABCDI999", "", "Ekv 2")) << QByteArray() << QStringList()
        << QStringList{"eqv-removed\tABCDI999\t\t\t\tABCDI999; ; Ekv; \t",
                       "eqv-added\tABCDI999\t\t\t\t\tABCDI999; ; Ekv 2; "};
    QStringList wide;
    for (const QString &l : a)
        wide << wideLine(l.left(8).trimmed(), l.mid(8, 3).trimmed(), l.mid(11, 20).trimmed(),
                         l.mid(31).trimmed());
    QTest::newRow("a field longer in one .tdx")
        << a << wide << wideTdx() << QStringList()
        << QStringList{"field-length\t\t\t\tFABRIKAT\t12\t16"};
    QStringList withNumber;
    for (const QString &l : a)
        withNumber << l + TestFiles::record({{l.startsWith("ABCDI010") ? "4711" : "", 6}});
    QTest::newRow("a field added is reported and left out")
        << a << withNumber
        << TestFiles::crlf({"BL_NAME,Blocknamn,8", "TYP,Typ,3", "BENÄMNING,Benämning,20",
                            "FABRIKAT,Fabrikat,12", "ARTNR,Artikelnummer,6"})
        << QStringList() << QStringList{"field-added\t\t\t\tARTNR\t0\t6"};
    QStringList twice = a;
    twice.insert(2, line("ABCDI010", "1", "Kontaktor 1b", "Nordel"));
    QTest::newRow("a key twice")
        << twice << replaced(twice, 2, line("ABCDI010", "1", "Kontaktor 1b", "Lindqvist"))
        << QByteArray() << QStringList()
        << QStringList{"article-changed\tABCDI010\t1\tABCDI010; 1\tFABRIKAT\tNordel\tLindqvist",
                       "duplicate-key\tABCDI010\t\tABCDI010; 1\t\t2\t2"};
    QStringList copied = a;
    copied.insert(1, line("ABCDI010", "1", "Kontaktor 1", "Lindqvist"));
    QTest::newRow("a changed copy placed before the original")
        << a << copied << QByteArray() << QStringList()
        << QStringList{"article-changed\tABCDI010\t1\tABCDI010; 1\tFABRIKAT\tNordel\tLindqvist",
                       "article-added\tABCDI010\t1\tABCDI010; 1\t\t\t",
                       "duplicate-key\tABCDI010\t\tABCDI010; 1\t\t1\t2"};
    const QStringList renamedValue = replaced(a, 1, line("ABCDI010", "1", "Kontaktor 1", "Norrel"));
    QTest::newRow("a field renamed, same description")
        << a << renamedValue
        << TestFiles::crlf({"BL_NAME,Blocknamn,8", "TYP,Typ,3", "BENÄMNING,Benämning,20",
                            "TILLVERKARE,Fabrikat,12"})
        << QStringList()
        << QStringList{"field-renamed\t\t\t\tFABRIKAT\t12\tTILLVERKARE",
                       "article-changed\tABCDI010\t1\tABCDI010; 1\tTILLVERKARE\tNordel\tNorrel"};
    QTest::newRow("a field renamed in its place")
        << a << renamedValue
        << TestFiles::crlf({"BL_NAME,Blocknamn,8", "TYP,Typ,3", "BENÄMNING,Benämning,20",
                            "LEVERANTÖR,Leverantör,12"})
        << QStringList()
        << QStringList{"field-renamed\t\t\t\tFABRIKAT\t12\tLEVERANTÖR",
                       "field-description\t\t\t\tLEVERANTÖR\tFabrikat\tLeverantör",
                       "article-changed\tABCDI010\t1\tABCDI010; 1\tLEVERANTÖR\tNordel\tNorrel"};
    QStringList three = a;
    three.insert(2, line("ABCDI010", "1", "Kontaktor 1b", "Nordel"));
    three.insert(3, line("ABCDI010", "1", "Kontaktor 1c", "Nordel"));
    // The lines of a key found more than once pair in row order, the k-th with the k-th.
    QTest::newRow("one of three lines with one key removed")
        << three << with(three, 1, QString()) << QByteArray() << QStringList()
        << QStringList{
               "article-changed\tABCDI010\t1\tABCDI010; 1\tBENÄMNING\tKontaktor 1\tKontaktor 1b",
               "article-changed\tABCDI010\t1\tABCDI010; 1\tBENÄMNING\tKontaktor 1b\tKontaktor "
               "1c",
               "article-removed\tABCDI010\t1\tABCDI010; 1\t\t\t",
               "duplicate-key\tABCDI010\t\tABCDI010; 1\t\t3\t2"};
    QTest::newRow("one line of a key removed, the next changed")
        << three
        << with(with(three, 2, line("ABCDI010", "1", "Kontaktor 1b", "Ekman")), 1, QString())
        << QByteArray() << QStringList()
        << QStringList{
               "article-changed\tABCDI010\t1\tABCDI010; 1\tBENÄMNING\tKontaktor 1\tKontaktor 1b",
               "article-changed\tABCDI010\t1\tABCDI010; 1\tFABRIKAT\tNordel\tEkman",
               "article-changed\tABCDI010\t1\tABCDI010; 1\tBENÄMNING\tKontaktor 1b\tKontaktor "
               "1c",
               "article-removed\tABCDI010\t1\tABCDI010; 1\t\t\t",
               "duplicate-key\tABCDI010\t\tABCDI010; 1\t\t3\t2"};
    QTest::newRow("Swedish letters and apostrophes")
        << a << replaced(a, 2, line("ABCDI010", "2", "Kontaktor 2", "Öberg's")) << QByteArray()
        << QStringList()
        << QStringList{"article-changed\tABCDI010\t2\tABCDI010; 2\tFABRIKAT\tO'Brien\tÖberg's"};
    QTest::newRow("another key pairs renumbered types")
        << a << replaced(a, 3, line("ABCDI010", "7", "Kontaktor 3", "Åkerby")) << QByteArray()
        << QStringList{"BL_NAME", "FABRIKAT"}
        << QStringList{"article-changed\tABCDI010\t7\tABCDI010; Åkerby\tTYP\t3\t7"};
}

void TestCatalogueComparison::differences()
{
    QFETCH(QStringList, linesA);
    QFETCH(QStringList, linesB);
    QFETCH(QByteArray, tdxB);
    QFETCH(QStringList, key);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString pathA = CatalogueFixture::write(dir.path(), "a", linesA);
    const QString pathB = CatalogueFixture::write(dir.path(), "b", linesB);
    if (!tdxB.isEmpty())
        TestFiles::write(dir.filePath("b.tdx"), tdxB);
    ScriptedPrompter prompter;
    CatalogueComparison comparison(prompter);
    if (!key.isEmpty())
        comparison.setKeyFields(key);
    const CatalogueDifferences d = comparison.compare(pathA, pathB);
    QCOMPARE(tsvBody(d), expected.join('\n'));
    QCOMPARE(d.isEmpty(), expected.isEmpty() || expected.first().startsWith("duplicate"));
    QVERIFY(prompter.shown.isEmpty());
}

void TestCatalogueComparison::renumberingAloneIsNoChange()
{
    QTemporaryDir dir;
    const QString pathA =
        CatalogueFixture::importDatabase(dir.path(), "a", CatalogueFixture::twoGroups());
    const QString pathB =
        CatalogueFixture::importDatabase(dir.path(), "b", CatalogueFixture::twoGroups());
    {
        Database db(pathB, Database::OpenMode::ReadWrite);
        db.exec("UPDATE Articles SET RAD = RAD * 10 + 5");
    }
    ScriptedPrompter prompter;
    const CatalogueDifferences d = CatalogueComparison(prompter).compare(pathA, pathB);
    QVERIFY2(d.isEmpty(), qPrintable(ComparisonReport::tsv(d)));
}

void TestCatalogueComparison::inputsAreLeftAsTheyWere()
{
    QTemporaryDir dir;
    const QString tdb =
        CatalogueFixture::importDatabase(dir.path(), "a", CatalogueFixture::twoGroups());
    const QString tds =
        CatalogueFixture::write(dir.path(), "b", CatalogueFixture::twoGroups().mid(1));
    const QStringList before = listing(dir.path());
    const QByteArray bytes = TestFiles::read(tdb);
    ScriptedPrompter prompter;
    QVERIFY(!CatalogueComparison(prompter).compare(tdb, tds).isEmpty());
    QCOMPARE(listing(dir.path()), before);
    QCOMPARE(TestFiles::read(tdb), bytes);
    // Not left locked: a writer gets in at once.
    Database db(tdb, Database::OpenMode::ReadWrite);
    db.exec("BEGIN IMMEDIATE; ROLLBACK;");
}

void TestCatalogueComparison::unusableInputsThrow_data()
{
    QTest::addColumn<QString>("nameB");
    QTest::addColumn<QStringList>("key");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "saknas.tds" << QStringList() << "Hittar ej filen";
    QTest::newRow("missing .tdx") << "utan.tds" << QStringList() << "saknas; ange den med --tdx";
    QTest::newRow("unknown key field") << "b.tds" << QStringList{"ARTNR"} << "Nyckelfältet ARTNR";
    QTest::newRow("empty .tdb") << "tom.tdb" << QStringList() << "tom.tdb är ingen arbetsdatabas";
    QTest::newRow("binary file") << "bin.tds" << QStringList() << "bin.tds är varken";
}

void TestCatalogueComparison::unusableInputsThrow()
{
    QFETCH(QString, nameB);
    QFETCH(QStringList, key);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString pathA = CatalogueFixture::write(dir.path(), "a", CatalogueFixture::twoGroups());
    CatalogueFixture::write(dir.path(), "b", CatalogueFixture::twoGroups());
    TestFiles::write(dir.filePath("utan.tds"), TestFiles::crlf(CatalogueFixture::twoGroups()));
    TestFiles::write(dir.filePath("tom.tdb"), QByteArray());
    TestFiles::write(dir.filePath("bin.tds"), QByteArray("ABCDI010\0\x01\x02", 11));
    TestFiles::write(dir.filePath("bin.tdx"), CatalogueFixture::tdx());
    ScriptedPrompter prompter;
    CatalogueComparison comparison(prompter);
    if (!key.isEmpty())
        comparison.setKeyFields(key);
    try {
        comparison.compare(pathA, dir.filePath(nameB));
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY2(e.description().contains(message), qPrintable(e.description()));
    }
}

// A database whose tables lost their row numbers is refused by that field's name.
void TestCatalogueComparison::missingRowNumbersAreNamed()
{
    QTemporaryDir dir;
    QStringList paths;
    for (const char *name : {"a", "b"}) {
        paths << CatalogueFixture::importDatabase(dir.path(), name, CatalogueFixture::twoGroups());
        Database db(paths.last(), Database::OpenMode::ReadWrite);
        for (const char *table : {"Articles", "Eqv"}) {
            db.exec(QStringLiteral("DROP INDEX IF EXISTS %1_RAD").arg(table));
            db.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN RAD").arg(table));
        }
    }
    ScriptedPrompter prompter;
    try {
        CatalogueComparison(prompter).compare(paths.at(0), paths.at(1));
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY2(e.description().contains("Fältet RAD saknas"), qPrintable(e.description()));
    }
}

// People know an article by type, number and name, and count places from one.
void TestCatalogueComparison::textNamesArticlesAndCountsFromOne()
{
    QTemporaryDir dir;
    const QStringList a = CatalogueFixture::twoGroups();
    QStringList b = a;
    b.removeAt(2);
    b.insert(1, line("ABCDI010", "5", "Kontaktor 5", "Ekman"));
    const QString pathA = CatalogueFixture::write(dir.path(), "a", a);
    const QString pathB = CatalogueFixture::write(dir.path(), "b", b);
    ScriptedPrompter prompter;
    const QString text =
        ComparisonReport::text(CatalogueComparison(prompter).compare(pathA, pathB), "a", "b");
    QVERIFY2(text.contains("+ artikel typ 5 · Kontaktor 5 tillkom, plats 2\n"), qPrintable(text));
    QVERIFY2(text.contains("- artikel typ 2 · Kontaktor 2 togs bort, plats 3\n"), qPrintable(text));
}

void TestCatalogueComparison::linesAgainstTheRecordLength_data()
{
    QTest::addColumn<QByteArray>("fileB");
    QTest::addColumn<int>("longLine"); // the first line too long, 0 for none
    QTest::addColumn<int>("longLength");
    const QStringList lines = CatalogueFixture::twoGroups();
    QStringList trimmed;
    for (const QString &l : lines)
        trimmed << QString(l).remove(QRegularExpression(" +$"));
    QTest::newRow("every line as long as the record") << TestFiles::crlf(lines) << 0 << 0;
    QTest::newRow("trailing blanks trimmed, LF line ends")
        << TestFiles::cp1252(trimmed.join('\n')) << 0 << 0;
    QTest::newRow("one character more on line 3")
        << TestFiles::crlf(with(lines, 2, lines.at(2) + "X")) << 3 << 44;
    QTest::newRow("a wider layout from the first line")
        << TestFiles::crlf({wideLine("ABCDI010", "-", "Kontaktorer", ""),
                            wideLine("ABCDI010", "1", "Kontaktor 1", "Nordel")})
        << 1 << 47;
    QTest::newRow("only the last line, without a line end")
        << TestFiles::crlf(lines.mid(0, 6)) + TestFiles::cp1252(lines.at(6) + "  ") << 7 << 45;
}

// A line longer than its record means another field description: read anyway, every value after
// the first changed field would come out shifted. Shorter lines are as good as padded ones.
void TestCatalogueComparison::linesAgainstTheRecordLength()
{
    QFETCH(QByteArray, fileB);
    QFETCH(int, longLine);
    QFETCH(int, longLength);
    QTemporaryDir dir;
    const QString pathA = CatalogueFixture::write(dir.path(), "a", CatalogueFixture::twoGroups());
    const QString pathB = CatalogueFixture::write(dir.path(), "b", {});
    TestFiles::write(pathB, fileB);
    ScriptedPrompter prompter;
    try {
        const CatalogueDifferences d = CatalogueComparison(prompter).compare(pathA, pathB);
        QVERIFY2(longLine == 0, "a line longer than the record was read");
        QVERIFY2(d.isEmpty(), qPrintable(ComparisonReport::tsv(d)));
    } catch (const AppError &e) {
        QVERIFY2(longLine != 0, qPrintable(e.description()));
        for (const QString &part :
             {pathB, QStringLiteral("Rad %1 ").arg(longLine),
              QStringLiteral("%1 tecken lång").arg(longLength), QStringLiteral("post på 43")})
            QVERIFY2(e.description().contains(part), qPrintable(e.description()));
    }
}

void TestCatalogueComparison::missingSideIsAnEmptyCatalogue_data()
{
    QTest::addColumn<bool>("added"); // else deleted
    QTest::newRow("added catalogue") << true;
    QTest::newRow("deleted catalogue") << false;
}

// git gives /dev/null for the side that does not exist: the same as an empty file of the other
// side's layout, which the ordinary reader makes.
void TestCatalogueComparison::missingSideIsAnEmptyCatalogue()
{
    QFETCH(bool, added);
    QTemporaryDir dir;
    const QString tds = CatalogueFixture::write(dir.path(), "kat", CatalogueFixture::twoGroups());
    TestFiles::write(dir.filePath("wide.tdx"), wideTdx());
    const QString wide = dir.filePath("wide.tds");
    TestFiles::write(wide, TestFiles::crlf({wideLine("ABCDI010", "-", "Kontaktorer", ""),
                                            wideLine("ABCDI010", "1", "Kontaktor 1", "Nordel")}));
    const QString empty = CatalogueFixture::write(dir.path(), "tom", {});
    TestFiles::write(dir.filePath("tomvid.tdx"), wideTdx());
    TestFiles::write(dir.filePath("tomvid.tds"), QByteArray());
    ScriptedPrompter prompter;
    CatalogueComparison comparison(prompter);
    const auto ordered = [added](const QString &missing, const QString &present) {
        return added ? std::pair(missing, present) : std::pair(present, missing);
    };
    for (const auto &[present, emptyTwin] :
         {std::pair(tds, empty), std::pair(wide, dir.filePath("tomvid.tds"))}) {
        const auto [a, b] = ordered("/dev/null", present);
        const auto [ea, eb] = ordered(emptyTwin, present);
        const CatalogueDifferences d = comparison.compare(a, b);
        QCOMPARE(tsvBody(d), tsvBody(comparison.compare(ea, eb)));
        QVERIFY(!d.isEmpty());
        QVERIFY(d.fields.isEmpty());
        qsizetype articles = 0;
        for (const ArticleDifference &article : d.articles)
            articles += article.kind ==
                        (added ? ArticleDifference::Kind::Added : ArticleDifference::Kind::Removed);
        QCOMPARE(articles, d.articles.size());
    }
    try {
        comparison.compare("/dev/null", "/dev/null");
        QFAIL("two missing sides were compared");
    } catch (const AppError &e) {
        QVERIFY2(e.description().contains("/dev/null"), qPrintable(e.description()));
    }
    QVERIFY(prompter.shown.isEmpty());
}

// git's temporary copies have no .tdx beside them, and the two revisions may differ in layout.
void TestCatalogueComparison::eachSideIsReadWithItsOwnTdx()
{
    QTemporaryDir dir;
    const QString narrowTdx = CatalogueFixture::write(dir.path(), "smal", {});
    TestFiles::write(dir.filePath("bred.tdx"), wideTdx());
    const QString a = dir.filePath(".merge_file_a");
    const QString b = dir.filePath(".merge_file_b");
    TestFiles::write(a, TestFiles::crlf({line("ABCDI010", "-", "Kontaktorer"),
                                         line("ABCDI010", "1", "Kontaktor 1", "Nordel"),
                                         line("ABCDI010", "2", "Kontaktor 2", "O'Brien")}));
    TestFiles::write(b, TestFiles::crlf({wideLine("ABCDI010", "-", "Kontaktorer", ""),
                                         wideLine("ABCDI010", "1", "Kontaktor 1", "Nordel"),
                                         wideLine("ABCDI010", "2", "Kontaktor 2", "Öberg")}));
    ScriptedPrompter prompter;
    CatalogueComparison comparison(prompter);
    comparison.setTdxPaths(narrowTdx, dir.filePath("bred.tdx"));
    const CatalogueDifferences d = comparison.compare(a, b);
    QCOMPARE(tsvBody(d), QStringList({"field-length\t\t\t\tFABRIKAT\t12\t16",
                                      "article-changed\tABCDI010\t2\tABCDI010; 2\tFABRIKAT\t"
                                      "O'Brien\tÖberg"})
                             .join('\n'));
    // One .tdx for both would cut the wider side's lines: refused, not garbled.
    comparison.setTdxPath(narrowTdx);
    QVERIFY_THROWS_EXCEPTION(AppError, comparison.compare(a, b));
}

void TestCatalogueComparison::halfReplacedPairIsReadAsItLastStoodComplete_data()
{
    QTest::addColumn<QString>("kept"); // what the backup keeps of the old pair
    QTest::addColumn<bool>("live");    // the replacing run still holds its lock
    QTest::addColumn<int>("notices");
    QTest::addColumn<QString>("message"); // empty: compared, with the old pair read

    QTest::newRow("interrupted") << "both" << false << 1 << "";
    QTest::newRow("still being replaced") << "both" << true << 0 << "ersätts just nu";
    QTest::newRow("the .tdx is new") << "tds" << false << 1 << "saknas; ange den med --tdx";
    QTest::newRow("the pair is new") << "none" << false << 1 << "Hittar ej filen";
}

// An export of a wider layout was cut off after both moves: a comparison (the window's as the
// command line's) reads the old pair, says so once, and leaves the folder as it was.
void TestCatalogueComparison::halfReplacedPairIsReadAsItLastStoodComplete()
{
    QFETCH(QString, kept);
    QFETCH(bool, live);
    QFETCH(int, notices);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString pathA = CatalogueFixture::write(dir.path(), "a", CatalogueFixture::twoGroups());
    const QString pathB = CatalogueFixture::write(dir.path(), "b", CatalogueFixture::twoGroups());
    const QString tdxB = dir.filePath("b.tdx");
    const QString backup = dir.filePath(".b.tds.backup");
    QVERIFY(QDir().mkpath(backup));
    if (kept == "none")
        TestFiles::write(backup + "/first.absent", "");
    else
        QVERIFY(QFile::copy(pathB, backup + "/first"));
    if (kept == "both")
        QVERIFY(QFile::copy(tdxB, backup + "/second"));
    else
        TestFiles::write(backup + "/second.absent", "");
    TestFiles::write(backup + "/owner", "4711 annan-dator\n");
    QStringList wide;
    for (const QString &l : CatalogueFixture::twoGroups())
        wide << l + "    ";
    TestFiles::write(pathB, TestFiles::crlf(wide));
    TestFiles::write(tdxB, wideTdx());
    int held = -1;
    if (live) {
        held = ::open(QFile::encodeName(backup + "/owner").constData(), O_RDWR);
        QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    }
    const QStringList before = listing(dir.path()) + listing(backup);
    const QByteArray bytesB = TestFiles::read(pathB);

    ScriptedPrompter prompter;
    try {
        const CatalogueDifferences d = CatalogueComparison(prompter).compare(pathA, pathB);
        QVERIFY2(message.isEmpty(), "compared");
        QVERIFY2(d.isEmpty(), qPrintable(ComparisonReport::tsv(d)));
    } catch (const AppError &e) {
        QVERIFY2(!message.isEmpty() && e.description().contains(message),
                 qPrintable(e.description()));
        if (live)
            QVERIFY(e.description().contains(pathB + " och " + tdxB));
    }
    if (held >= 0)
        ::close(held);
    QCOMPARE(prompter.shown.size(), notices);
    if (notices > 0) {
        QCOMPARE(prompter.shown.first().icon, MessageIcon::Warning);
        QVERIFY2(prompter.lastText().startsWith(pathB + " och " + tdxB +
                                                " lämnades halvt ersatta av en avbruten skrivning"),
                 qPrintable(prompter.lastText()));
    }
    QCOMPARE(listing(dir.path()) + listing(backup), before);
    QCOMPARE(TestFiles::read(pathB), bytesB);
}

QTEST_GUILESS_MAIN(TestCatalogueComparison)
#include "tst_cataloguecomparison.moc"
