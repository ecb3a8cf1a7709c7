#include "compare/CatalogueComparison.h"
#include "compare/ThreeWayMerge.h"
#include "core/AppError.h"
#include "core/Progress.h"
#include "db/Database.h"
#include "db/TdsExport.h"
#include "support/CatalogueFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using CatalogueFixture::line;

namespace {

QStringList with(QStringList lines, int index, const QString &replacement)
{
    if (replacement.isEmpty())
        lines.removeAt(index);
    else
        lines[index] = replacement;
    return lines;
}

QString conflictText(const MergeConflict &c)
{
    return QStringList{c.group, c.type, c.field, c.base, c.ours, c.theirs}.join('|');
}

QStringList conflictTexts(const MergeResult &result)
{
    QStringList found;
    for (const MergeConflict &c : result.conflicts)
        found << conflictText(c);
    return found;
}

struct Field
{
    QString name;
    QString description;
    int width;
};

// A catalogue of its own field description: rows of values, one per field.
struct Catalogue
{
    QList<Field> fields;
    QList<QStringList> rows;

    QStringList lines() const
    {
        QStringList lines;
        for (const QStringList &row : rows) {
            QList<QPair<QString, int>> values;
            for (qsizetype i = 0; i < fields.size(); ++i)
                values << qMakePair(row.value(i), fields.at(i).width);
            lines << TestFiles::record(values);
        }
        return lines;
    }
    QByteArray tdx() const
    {
        QStringList lines;
        for (const Field &field : fields)
            lines << QStringLiteral("%1,%2,%3").arg(field.name, field.description).arg(field.width);
        return TestFiles::crlf(lines);
    }
    // The same catalogue with field `at` taken out (`with` empty) or replaced, or with a new
    // field inserted before `at` whose values are `values` (by row; missing ones empty).
    Catalogue withField(qsizetype at, const Field &field, const QStringList &values = {},
                        bool insert = true) const
    {
        Catalogue c = *this;
        if (insert)
            c.fields.insert(at, field);
        else
            c.fields[at] = field;
        for (qsizetype r = 0; r < c.rows.size(); ++r) {
            if (insert)
                c.rows[r].insert(at, values.value(r));
            else if (r < values.size() && !values.at(r).isNull())
                c.rows[r][at] = values.at(r);
        }
        return c;
    }
    Catalogue withoutField(qsizetype at) const
    {
        Catalogue c = *this;
        c.fields.removeAt(at);
        for (QStringList &row : c.rows)
            row.removeAt(at);
        return c;
    }
    Catalogue withValue(qsizetype row, qsizetype field, const QString &value) const
    {
        Catalogue c = *this;
        c.rows[row][field] = value;
        return c;
    }
};

const Field kBlockName{"BL_NAME", "Blocknamn", 8};
const Field kType{"TYP", "Typ", 3};
const Field kDesignation{"BENÄMNING", "Benämning", 20};
const Field kManufacturer{"FABRIKAT", "Fabrikat", 12};

// Two groups and two equivalence lines; row 1 is type 1 of ABCDI010, row 2 type 2.
Catalogue baseCatalogue()
{
    return {{kBlockName, kType, kDesignation, kManufacturer},
            {{"ABCDI010", "-", "Kontaktorer", ""},
             {"ABCDI010", "1", "Kontaktor 1", "Nordel"},
             {"ABCDI010", "2", "Kontaktor 2", "O'Brien"},
             {"ABCDI020", "-", "Reläer", ""},
             {"ABCDI020", "1", "Relä 1", ""},
             {"ABCDI999", "", "Ekv", ""},
             {"ABCDI995", "", "Ekv B", ""}}};
}

QString writeCatalogue(const QString &folder, const QString &name, const Catalogue &c)
{
    const QString tds = folder + '/' + name + ".tds";
    TestFiles::write(tds, TestFiles::crlf(c.lines()));
    TestFiles::write(folder + '/' + name + ".tdx", c.tdx());
    return tds;
}

// The .tds and .tdx the export writes for the lines: what a merge must give byte for byte.
struct Exported
{
    QByteArray tds;
    QByteArray tdx;
    QString path;
};

Exported exportOf(const QString &folder, const QString &name, const QByteArray &tdx,
                  const QStringList &lines)
{
    const QString written = folder + '/' + name + "-in.tds";
    TestFiles::write(written, TestFiles::crlf(lines));
    TestFiles::write(folder + '/' + name + "-in.tdx", tdx);
    Database db(CatalogueFixture::importTds(written), Database::OpenMode::ReadWrite);
    ScriptedPrompter prompter;
    NullProgress progress;
    const QString path = folder + '/' + name + ".tds";
    if (!TdsExport(db, prompter, progress).write(path).ok)
        qFatal("fixture export failed");
    return {TestFiles::read(path), TestFiles::read(folder + '/' + name + ".tdx"), path};
}

Exported exportOf(const QString &folder, const QString &name, const Catalogue &c)
{
    return exportOf(folder, name, c.tdx(), c.lines());
}

qsizetype differenceCount(const QString &a, const QString &b)
{
    ScriptedPrompter prompter;
    const CatalogueDifferences d = CatalogueComparison(prompter).compare(a, b);
    return d.fields.size() + d.groups.size() + d.articles.size() + d.equivalences.size();
}

} // namespace

Q_DECLARE_METATYPE(Catalogue)

class TestThreeWayMerge : public QObject
{
    Q_OBJECT

private slots:
    void merges_data();
    void merges();
    void eachSideIsReadWithItsOwnTdx_data();
    void eachSideIsReadWithItsOwnTdx();
    void fieldDescriptionsMerge_data();
    void fieldDescriptionsMerge();
    void theirOrderIsTaken_data();
    void theirOrderIsTaken();
    void oneSideUnchangedGivesTheOther_data();
    void oneSideUnchangedGivesTheOther();
    void outputNeverReplacesAnInput_data();
    void outputNeverReplacesAnInput();
    void valuesTheExportWouldChange_data();
    void valuesTheExportWouldChange();
};

void TestThreeWayMerge::merges_data()
{
    QTest::addColumn<QStringList>("ours");
    QTest::addColumn<QStringList>("theirs");
    QTest::addColumn<QStringList>("expected"); // the lines of OUT.tds
    QTest::addColumn<QStringList>("conflicts");

    const QStringList b = CatalogueFixture::twoGroups();
    const QString ours1 = line("ABCDI010", "1", "Kontaktor 1", "Norrel");
    const QString theirs3 = line("ABCDI010", "3", "Kontaktor III", "Åkerby");
    QTest::newRow("clean on different articles")
        << with(b, 1, ours1) << with(b, 3, theirs3) << with(with(b, 1, ours1), 3, theirs3)
        << QStringList();
    QTest::newRow("clean on different fields of one article")
        << with(b, 2, line("ABCDI010", "2", "Kontaktor 2", "Öberg's"))
        << with(b, 2, line("ABCDI010", "2", "Kontaktor två", "O'Brien"))
        << with(b, 2, line("ABCDI010", "2", "Kontaktor två", "Öberg's")) << QStringList();
    QTest::newRow("the same change on both sides")
        << with(b, 1, ours1) << with(b, 1, ours1) << with(b, 1, ours1) << QStringList();
    QTest::newRow("conflict on one field")
        << with(b, 1, ours1) << with(b, 1, line("ABCDI010", "1", "Kontaktor 1", "Lindqvist"))
        << with(b, 1, ours1) << QStringList{"ABCDI010|1|FABRIKAT|Nordel|Norrel|Lindqvist"};
    QTest::newRow("deleted by us, changed by them")
        << with(b, 2, QString()) << with(b, 2, line("ABCDI010", "2", "Kontaktor 2", "Nordel"))
        << with(b, 2, QString()) << QStringList{"ABCDI010|2|FABRIKAT|O'Brien|(borttagen)|Nordel"};
    QTest::newRow("changed by us, deleted by them")
        << with(b, 1, ours1) << with(b, 1, QString()) << with(b, 1, ours1)
        << QStringList{"ABCDI010|1|FABRIKAT|Nordel|Norrel|(borttagen)"};
    QStringList added = b;
    added.insert(2, line("ABCDI010", "5", "Ny kontaktor", "Nordel"));
    QTest::newRow("added by them in the middle, deleted by us elsewhere")
        << with(b, 5, QString()) << added << with(added, 6, QString()) << QStringList();
    QStringList oursAdded = b;
    oursAdded.insert(2, line("ABCDI010", "5", "Ny kontaktor", "Nordel"));
    QStringList theirsAdded = b;
    theirsAdded.insert(2, line("ABCDI010", "5", "Ny kontaktor", "Lindqvist"));
    QTest::newRow("the same article added differently on both sides")
        << oursAdded << theirsAdded << oursAdded
        << QStringList{"ABCDI010|5|FABRIKAT||Nordel|Lindqvist"};
    QTest::newRow("group described differently on both sides")
        << with(b, 0, line("ABCDI010", "-", "Kontaktdon"))
        << with(b, 0, line("ABCDI010", "-", "Kontaktorer AB"))
        << with(b, 0, line("ABCDI010", "-", "Kontaktdon"))
        << QStringList{"ABCDI010|-|BENÄMNING|Kontaktorer|Kontaktdon|Kontaktorer AB",
                       "ABCDI010||DESCRIPTION|Kontaktorer|Kontaktdon|Kontaktorer AB"};
    // A key found more than once pairs line by line; lines one side adds to a key in one group
    // must not disturb the other side's in another.
    QStringList oursTwice = b;
    oursTwice.insert(6, line("ABCDI020", "1", "Relä 1 igen", "Nordel"));
    oursTwice.insert(5, line("ABCDI020", "1", "Relä 1b", "Ekman"));
    QStringList theirsTwice = b;
    theirsTwice.insert(4, line("ABCDI010", "1", "Kontaktor 1b", "Åkerby"));
    theirsTwice.insert(2, line("ABCDI010", "2", "Kontaktor 2b"));
    QStringList bothTwice = theirsTwice;
    bothTwice.insert(8, line("ABCDI020", "1", "Relä 1 igen", "Nordel"));
    bothTwice.insert(7, line("ABCDI020", "1", "Relä 1b", "Ekman"));
    QTest::newRow("second lines of keys added by each side in a group of its own")
        << oursTwice << theirsTwice << bothTwice << QStringList();
    QStringList oursGroups = with(b, 4, line("ABCDI020", "-", "Reläer AB"));
    oursGroups.insert(6, line("ABCDI030", "-", "Plintar"));
    oursGroups.insert(7, line("ABCDI030", "1", "Plint 1", "Ekman"));
    QStringList theirsGroups = with(b, 0, line("ABCDI010", "-", "Kontaktdon"));
    theirsGroups.insert(6, line("ABCDI040", "-", "Säkringar"));
    theirsGroups.insert(7, line("ABCDI040", "1", "Säkring 1"));
    // The export writes groups in the order of their descriptions.
    const QStringList bothGroups{line("ABCDI010", "-", "Kontaktdon"),
                                 b.at(1),
                                 b.at(2),
                                 b.at(3),
                                 line("ABCDI030", "-", "Plintar"),
                                 line("ABCDI030", "1", "Plint 1", "Ekman"),
                                 line("ABCDI020", "-", "Reläer AB"),
                                 b.at(5),
                                 line("ABCDI040", "-", "Säkringar"),
                                 line("ABCDI040", "1", "Säkring 1"),
                                 b.at(6)};
    QTest::newRow("groups described anew and added by both, each its own")
        << oursGroups << theirsGroups << bothGroups << QStringList();
    QTest::newRow("equivalence line changed by them")
        << with(b, 1, ours1) << with(b, 6, line("ABCDI999", "", "Ekv 2"))
        << with(with(b, 1, ours1), 6, line("ABCDI999", "", "Ekv 2")) << QStringList();
}

void TestThreeWayMerge::merges()
{
    QFETCH(QStringList, ours);
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, conflicts);
    QTemporaryDir dir;
    const QString basePath =
        CatalogueFixture::write(dir.path(), "bas", CatalogueFixture::twoGroups());
    // Ours as a working database, the others as exchange files: both kinds take part.
    const QString oursPath = CatalogueFixture::importDatabase(dir.path(), "var", ours);
    const QString theirsPath = CatalogueFixture::write(dir.path(), "deras", theirs);
    ScriptedPrompter prompter;
    const MergeResult result =
        ThreeWayMerge(prompter).run(basePath, oursPath, theirsPath, dir.filePath("ut.tds"));
    QStringList found;
    for (const MergeConflict &c : result.conflicts)
        found << conflictText(c);
    QCOMPARE(found, conflicts);
    QCOMPARE(TestFiles::read(dir.filePath("ut.tds")), TestFiles::crlf(expected));
    QCOMPARE(TestFiles::read(dir.filePath("ut.tdx")), CatalogueFixture::tdx());
}

// Sides with fields of their own merge with every value intact. Ours is a working database,
// base and theirs exchange files, each with its own .tdx.
void TestThreeWayMerge::fieldDescriptionsMerge_data()
{
    QTest::addColumn<Catalogue>("ours");
    QTest::addColumn<Catalogue>("theirs");
    QTest::addColumn<Catalogue>("expected");
    QTest::addColumn<QStringList>("conflicts");

    const Catalogue b = baseCatalogue();
    const Field artnr{"ARTNR", "Artikelnummer", 6};
    {
        const Catalogue theirs = b.withField(2, artnr, {"", "A1", "A2", "", "R1", ""});
        QTest::newRow("a field theirs inserted comes at its place with their values")
            << b.withValue(1, 3, "Norrel") << theirs << theirs.withValue(1, 4, "Norrel")
            << QStringList();
    }
    {
        const Field x{"X", "Vår", 4};
        const Field y{"Y", "Deras", 5};
        QTest::newRow("fields both sides inserted at one place: ours first")
            << b.withField(2, x, {"", "x1"}) << b.withField(2, y, {"", "", "y2"})
            << b.withField(2, x, {"", "x1"}).withField(3, y, {"", "", "y2"}) << QStringList();
    }
    QTest::newRow("one field both added: the greater length, two values a conflict")
        << b.withField(4, {"PRIS", "Pris", 6}, {"", "10"})
        << b.withField(4, {"PRIS", "Pris", 8}, {"", "11", "20"})
        << b.withField(4, {"PRIS", "Pris", 8}, {"", "10", "20"})
        << QStringList{"ABCDI010|1|PRIS||10|11"};
    {
        const Catalogue theirs = b.withField(3, {"TILLVERKARE", "Fabrikat", 12}, {}, false);
        QTest::newRow("a field theirs renamed takes the new name")
            << b.withValue(2, 3, "Öberg") << theirs << theirs.withValue(2, 3, "Öberg")
            << QStringList();
    }
    {
        const Catalogue theirs = b.withField(2, {"BENÄMNING", "Benämning", 30},
                                             {QString(), "Kontaktor med långt namn"}, false);
        QTest::newRow("a field theirs lengthened keeps their longer value whole")
            << b.withValue(2, 3, "Öberg") << theirs << theirs.withValue(2, 3, "Öberg")
            << QStringList();
    }
    {
        const Catalogue ours = b.withField(3, {"FABRIKAT", "Fabrikat", 16}, {}, false)
                                   .withValue(1, 3, "Nordel Elektro");
        QTest::newRow("both changed a length: the greater")
            << ours << b.withField(3, {"FABRIKAT", "Fabrikat", 14}, {}, false) << ours
            << QStringList();
    }
    QTest::newRow("a field theirs removed goes")
        << b.withValue(1, 2, "Kontaktor ett") << b.withoutField(3)
        << b.withoutField(3).withValue(1, 2, "Kontaktor ett") << QStringList();
    QTest::newRow("a field theirs removed stays where ours changed a value, as a conflict")
        << b.withValue(1, 3, "Norrel") << b.withoutField(3) << b.withValue(1, 3, "Norrel")
        << QStringList{"ABCDI010|1|FABRIKAT|Nordel|Norrel|(borttagen)"};
    QTest::newRow("a field ours removed stays removed where theirs changed a value")
        << b.withoutField(3) << b.withValue(2, 3, "Lindqvist") << b.withoutField(3)
        << QStringList{"ABCDI010|2|FABRIKAT|O'Brien|(borttagen)|Lindqvist"};
    {
        Catalogue theirs = b.withField(4, {"PRIS", "Pris", 6}, {"", "10"});
        theirs.rows.insert(3, {"ABCDI010", "3", "Kontaktor 3", "Åkerby", "30"});
        QTest::newRow("a line theirs added comes with the field theirs added")
            << b.withValue(2, 3, "Öberg") << theirs << theirs.withValue(2, 3, "Öberg")
            << QStringList();
    }
}

void TestThreeWayMerge::fieldDescriptionsMerge()
{
    QFETCH(Catalogue, ours);
    QFETCH(Catalogue, theirs);
    QFETCH(Catalogue, expected);
    QFETCH(QStringList, conflicts);
    QTemporaryDir dir;
    const QString basePath = writeCatalogue(dir.path(), "bas", baseCatalogue());
    const QString oursPath = CatalogueFixture::importTds(writeCatalogue(dir.path(), "var", ours));
    const QString theirsPath = writeCatalogue(dir.path(), "deras", theirs);
    ScriptedPrompter prompter;
    const MergeResult result =
        ThreeWayMerge(prompter).run(basePath, oursPath, theirsPath, dir.filePath("ut.tds"));
    QCOMPARE(conflictTexts(result), conflicts);
    const Exported want = exportOf(dir.path(), "förväntad", expected);
    QCOMPARE(TestFiles::read(dir.filePath("ut.tdx")), want.tdx);
    QCOMPARE(TestFiles::read(dir.filePath("ut.tds")), want.tds);
}

// Every input in the export's form, so the expected side's export is what OUT must be.
void TestThreeWayMerge::theirOrderIsTaken_data()
{
    QTest::addColumn<QStringList>("ours");
    QTest::addColumn<QStringList>("theirs");
    QTest::addColumn<QStringList>("expected");

    const QString h1 = line("ABCDI010", "-", "Kontaktorer");
    const QString a1 = line("ABCDI010", "1", "Kontaktor 1", "Nordel");
    const QString a2 = line("ABCDI010", "2", "Kontaktor 2", "O'Brien");
    const QString a3 = line("ABCDI010", "3", "Kontaktor 3", "Åkerby");
    const QString h2 = line("ABCDI020", "-", "Reläer");
    const QString r1 = line("ABCDI020", "1", "Relä 1");
    const QString e1 = line("ABCDI997", "", "Ekv 1");
    const QString e2 = line("ABCDI999", "", "Ekv 2");
    const QStringList b{h1, a1, a2, a3, h2, r1, e1, e2};
    const QStringList moved{h1, a3, a1, a2, h2, r1, e1, e2};
    const QString a5 = line("ABCDI010", "5", "Ny kontaktor", "Nordel");
    const QString a1changed = line("ABCDI010", "1", "Kontaktor 1", "Norrel");

    QTest::newRow("their move") << b << moved << moved;
    QTest::newRow("their move, our addition after the line it follows")
        << QStringList{h1, a1, a5, a2, a3, h2, r1, e1, e2} << moved
        << QStringList{h1, a3, a1, a5, a2, h2, r1, e1, e2};
    QTest::newRow("their move, our change")
        << QStringList{h1, a1changed, a2, a3, h2, r1, e1, e2} << moved
        << QStringList{h1, a3, a1changed, a2, h2, r1, e1, e2};
    QTest::newRow("moves on both sides: ours")
        << QStringList{h1, a2, a1, a3, h2, r1, e1, e2} << moved
        << QStringList{h1, a2, a1, a3, h2, r1, e1, e2};
    const QStringList addedFirst{h1, a5, a3, a1, a2, h2, r1, e1, e2};
    QTest::newRow("their addition first in a group, and their move")
        << b << addedFirst << addedFirst;
    const QString e0 = line("ABCDI996", "", "Ekv 0");
    const QString e15 = line("ABCDI998", "", "Ekv 1,5");
    const QString e3 = line("ABCDI990", "", "Ekv 3");
    QTest::newRow("their equivalence line before ours")
        << b << QStringList{h1, a1, a2, a3, h2, r1, e0, e1, e2}
        << QStringList{h1, a1, a2, a3, h2, r1, e0, e1, e2};
    QTest::newRow("their equivalence lines moved")
        << b << QStringList{h1, a1, a2, a3, h2, r1, e2, e1}
        << QStringList{h1, a1, a2, a3, h2, r1, e2, e1};
    QTest::newRow("their equivalence lines moved, our line added after one")
        << QStringList{h1, a1, a2, a3, h2, r1, e1, e3, e2}
        << QStringList{h1, a1, a2, a3, h2, r1, e2, e1}
        << QStringList{h1, a1, a2, a3, h2, r1, e2, e1, e3};
    QTest::newRow("equivalence lines moved alike on both sides, their line added first")
        << QStringList{h1, a1, a2, a3, h2, r1, e2, e1, e3}
        << QStringList{h1, a1, a2, a3, h2, r1, e15, e2, e1}
        << QStringList{h1, a1, a2, a3, h2, r1, e15, e2, e1, e3};
    QTest::newRow("their equivalence line between two, ours last")
        << QStringList{h1, a1, a2, a3, h2, r1, e1, e2, e3}
        << QStringList{h1, a1, a2, a3, h2, r1, e1, e15, e2}
        << QStringList{h1, a1, a2, a3, h2, r1, e1, e15, e2, e3};
}

void TestThreeWayMerge::theirOrderIsTaken()
{
    QFETCH(QStringList, ours);
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QByteArray tdx = CatalogueFixture::tdx();
    const QStringList b{line("ABCDI010", "-", "Kontaktorer"),
                        line("ABCDI010", "1", "Kontaktor 1", "Nordel"),
                        line("ABCDI010", "2", "Kontaktor 2", "O'Brien"),
                        line("ABCDI010", "3", "Kontaktor 3", "Åkerby"),
                        line("ABCDI020", "-", "Reläer"),
                        line("ABCDI020", "1", "Relä 1"),
                        line("ABCDI997", "", "Ekv 1"),
                        line("ABCDI999", "", "Ekv 2")};
    const Exported base = exportOf(dir.path(), "bas", tdx, b);
    const Exported oursSide = exportOf(dir.path(), "var", tdx, ours);
    const Exported theirsSide = exportOf(dir.path(), "deras", tdx, theirs);
    ScriptedPrompter prompter;
    const MergeResult result = ThreeWayMerge(prompter).run(base.path, oursSide.path,
                                                           theirsSide.path, dir.filePath("ut.tds"));
    QCOMPARE(conflictTexts(result), QStringList());
    QCOMPARE(TestFiles::read(dir.filePath("ut.tds")),
             exportOf(dir.path(), "förväntad", tdx, expected).tds);
}

// merge(B, B, T) is T and merge(B, T, B) is T, byte for byte; the first took every difference
// --diff lists between B and T, the second none.
void TestThreeWayMerge::oneSideUnchangedGivesTheOther_data()
{
    QTest::addColumn<Catalogue>("changed");
    const Catalogue b = baseCatalogue();
    QTest::newRow("values changed") << b.withValue(1, 3, "Norrel").withValue(4, 2, "Relä ett");
    {
        Catalogue c = b;
        c.rows.removeAt(4);
        c.rows.insert(3, {"ABCDI010", "3", "Kontaktor 3", "Åkerby"});
        QTest::newRow("lines added and removed") << c;
    }
    {
        Catalogue c = b;
        c.rows.move(2, 1);
        QTest::newRow("lines moved") << c;
    }
    {
        Catalogue c = b.withValue(0, 2, "Kontaktdon");
        c.rows.insert(5, {"ABCDI030", "-", "Säkringar", ""});
        c.rows.insert(6, {"ABCDI030", "1", "Säkring 1", "Ekman"});
        QTest::newRow("a group added, one described anew") << c;
    }
    {
        Catalogue c = b;
        c.rows.insert(5, {"ABCDI996", "", "Ekv 0", ""});
        c.rows.append({"ABCDI998", "", "Ekv 2", ""});
        QTest::newRow("equivalence lines added") << c;
    }
    {
        Catalogue c = b;
        c.rows.move(6, 5);
        QTest::newRow("equivalence lines moved") << c;
    }
    QTest::newRow("a field inserted")
        << b.withField(2, {"ARTNR", "Artikelnummer", 6}, {"", "A1", "A2", "", "R1", ""});
    QTest::newRow("a field renamed, one lengthened")
        << b.withField(3, {"TILLVERKARE", "Fabrikat", 12}, {}, false)
               .withField(2, {"BENÄMNING", "Benämning", 30}, {}, false);
    QTest::newRow("a field removed") << b.withoutField(3);
}

void TestThreeWayMerge::oneSideUnchangedGivesTheOther()
{
    QFETCH(Catalogue, changed);
    QTemporaryDir dir;
    const Exported base = exportOf(dir.path(), "bas", baseCatalogue());
    const Exported other = exportOf(dir.path(), "andra", changed);
    ScriptedPrompter prompter;
    const MergeResult theirs =
        ThreeWayMerge(prompter).run(base.path, base.path, other.path, dir.filePath("ut1.tds"));
    QCOMPARE(conflictTexts(theirs), QStringList());
    QCOMPARE(TestFiles::read(dir.filePath("ut1.tdx")), other.tdx);
    QCOMPARE(TestFiles::read(dir.filePath("ut1.tds")), other.tds);
    QCOMPARE(theirs.takenFromTheirs, differenceCount(base.path, other.path));
    const MergeResult ours =
        ThreeWayMerge(prompter).run(base.path, other.path, base.path, dir.filePath("ut2.tds"));
    QCOMPARE(conflictTexts(ours), QStringList());
    QCOMPARE(TestFiles::read(dir.filePath("ut2.tdx")), other.tdx);
    QCOMPARE(TestFiles::read(dir.filePath("ut2.tds")), other.tds);
    QCOMPARE(ours.takenFromTheirs, 0);
}

// Base and theirs are exchange files, ours a working database (var.tdb).
void TestThreeWayMerge::outputNeverReplacesAnInput_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("linkTo"); // the output's name is a link to this file
    QTest::addColumn<QString>("copyOf"); // this file is copied to copyTarget first
    QTest::addColumn<QString>("copyTarget");
    QTest::addColumn<QString>("tdxOption");
    QTest::addColumn<bool>("refused");

    QTest::newRow("our working database") << "var.tdb"
                                          << ""
                                          << ""
                                          << ""
                                          << "" << true;
    QTest::newRow("a database under a catalogue's name") << "annan.tds"
                                                         << ""
                                                         << "var.tdb"
                                                         << "annan.tds"
                                                         << "" << true;
    QTest::newRow("a link to our working database") << "länk.tds"
                                                    << "var.tdb"
                                                    << ""
                                                    << ""
                                                    << "" << true;
    QTest::newRow("a database where the .tdx goes") << "ut.tds"
                                                    << ""
                                                    << "var.tdb"
                                                    << "ut.tdx"
                                                    << "" << true;
    QTest::newRow("the field description named by --tdx") << "ut.tds"
                                                          << ""
                                                          << "bas.tdx"
                                                          << "ut.tdx"
                                                          << "ut.tdx" << true;
    // Git's driver writes over ours (-o %A); base and theirs are never the output.
    QTest::newRow("their text catalogue") << "deras.tds"
                                          << ""
                                          << ""
                                          << ""
                                          << "" << true;
    QTest::newRow("a link to the base catalogue") << "länk.tds"
                                                  << "bas.tds"
                                                  << ""
                                                  << ""
                                                  << "" << true;
}

void TestThreeWayMerge::outputNeverReplacesAnInput()
{
    QFETCH(QString, output);
    QFETCH(QString, linkTo);
    QFETCH(QString, copyOf);
    QFETCH(QString, copyTarget);
    QFETCH(QString, tdxOption);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QStringList b = CatalogueFixture::twoGroups();
    const QString basePath = CatalogueFixture::write(dir.path(), "bas", b);
    const QString oursPath = CatalogueFixture::importDatabase(
        dir.path(), "var", with(b, 1, line("ABCDI010", "1", "Kontaktor 1", "Norrel")));
    const QString theirsPath = CatalogueFixture::write(dir.path(), "deras", b);
    if (!copyOf.isEmpty())
        QVERIFY(QFile::copy(dir.filePath(copyOf), dir.filePath(copyTarget)));
    if (!linkTo.isEmpty())
        QVERIFY(QFile::link(dir.filePath(linkTo), dir.filePath(output)));
    QHash<QString, QByteArray> before;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        before.insert(name, TestFiles::read(dir.filePath(name)));
    ScriptedPrompter prompter;
    ThreeWayMerge merge(prompter);
    if (!tdxOption.isEmpty())
        merge.setTdxPath(dir.filePath(tdxOption));
    try {
        merge.run(basePath, oursPath, theirsPath, dir.filePath(output));
        QVERIFY2(!refused, "written over an input");
        QVERIFY(TestFiles::read(dir.filePath(output)).contains("Norrel"));
    } catch (const AppError &e) {
        QVERIFY2(refused, qPrintable(e.description()));
        QVERIFY2(e.description().contains("Inget skrevs"), qPrintable(e.description()));
        QHash<QString, QByteArray> after;
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            after.insert(name, TestFiles::read(dir.filePath(name)));
        QCOMPARE(after, before);
    }
}

// Ours narrowed FABRIKAT to 7 characters (its values fit), theirs wrote a longer value in it.
void TestThreeWayMerge::valuesTheExportWouldChange_data()
{
    QTest::addColumn<bool>("allowLossy");
    QTest::newRow("refused: nothing written") << false;
    QTest::newRow("allowed: written, the loss told") << true;
}

void TestThreeWayMerge::valuesTheExportWouldChange()
{
    QFETCH(bool, allowLossy);
    QTemporaryDir dir;
    const Catalogue b = baseCatalogue();
    const QString basePath = writeCatalogue(dir.path(), "bas", b);
    const QString oursPath =
        writeCatalogue(dir.path(), "var", b.withField(3, {"FABRIKAT", "Fabrikat", 7}, {}, false));
    const QString theirsPath =
        writeCatalogue(dir.path(), "deras", b.withValue(1, 3, "Lindqvist AB"));
    TestFiles::write(dir.filePath("ut.tds"), "gammal\r\n");
    TestFiles::write(dir.filePath("ut.tdx"), "GAMMAL,Gammal,6\r\n");
    ScriptedPrompter prompter;
    ThreeWayMerge merge(prompter);
    if (allowLossy)
        merge.setLossPolicy(TdsExport::LossPolicy::Allow);
    try {
        const MergeResult result =
            merge.run(basePath, oursPath, theirsPath, dir.filePath("ut.tds"));
        QVERIFY(allowLossy);
        const QList<FieldLoss> cut{{"FABRIKAT", 1, 0}};
        QCOMPARE(result.losses, cut);
        QVERIFY(TestFiles::read(dir.filePath("ut.tds")).contains("Lindqvi"));
    } catch (const AppError &e) {
        QVERIFY2(!allowLossy, qPrintable(e.description()));
        QVERIFY2(e.description().contains("FABRIKAT: 1 värden kapas"), qPrintable(e.description()));
        QVERIFY2(e.description().contains(dir.filePath("ut.tds")), qPrintable(e.description()));
        QCOMPARE(TestFiles::read(dir.filePath("ut.tds")), QByteArray("gammal\r\n"));
        QCOMPARE(TestFiles::read(dir.filePath("ut.tdx")), QByteArray("GAMMAL,Gammal,6\r\n"));
    }
    QVERIFY(prompter.shown.isEmpty());
}

void TestThreeWayMerge::eachSideIsReadWithItsOwnTdx_data()
{
    QTest::addColumn<QString>("theirsTdx");  // the name of theirs' .tdx in the folder
    QTest::addColumn<QString>("theirsTail"); // appended to theirs' third line
    QTest::addColumn<QString>("error");      // what the refusal says; empty for a merge
    QTest::newRow("three .tdx of their own") << "deras.tdx"
                                             << ""
                                             << "";
    QTest::newRow("theirs' .tdx missing") << "saknas.tdx"
                                          << ""
                                          << "saknas.tdx";
    QTest::newRow("a line of theirs longer than its record") << "deras.tdx"
                                                             << "X"
                                                             << "Rad 3 i %1 är 44 tecken lång";
}

// git hands over three temporary copies without a .tdx beside them; each is read with the
// .tdx given for it, and never with a layout its lines do not fit.
void TestThreeWayMerge::eachSideIsReadWithItsOwnTdx()
{
    QFETCH(QString, theirsTdx);
    QFETCH(QString, theirsTail);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QStringList b = CatalogueFixture::twoGroups();
    const QString ours1 = line("ABCDI010", "1", "Kontaktor 1", "Norrel");
    const QString theirs2 = line("ABCDI010", "2", "Kontaktor 2", "Öberg") + theirsTail;
    const QString base = dir.filePath(".merge_file_O");
    const QString ours = dir.filePath(".merge_file_A");
    const QString theirs = dir.filePath(".merge_file_B");
    TestFiles::write(base, TestFiles::crlf(b));
    TestFiles::write(ours, TestFiles::crlf(with(b, 1, ours1)));
    TestFiles::write(theirs, TestFiles::crlf(with(b, 2, theirs2)));
    for (const char *name : {"bas.tdx", "var.tdx", "deras.tdx"})
        TestFiles::write(dir.filePath(name), CatalogueFixture::tdx());
    ScriptedPrompter prompter;
    ThreeWayMerge merge(prompter);
    merge.setTdxPaths(dir.filePath("bas.tdx"), dir.filePath("var.tdx"), dir.filePath(theirsTdx));
    const QString out = dir.filePath("ut.tds");
    try {
        const MergeResult result = merge.run(base, ours, theirs, out);
        QVERIFY2(error.isEmpty(), "merged");
        QVERIFY(result.conflicts.isEmpty());
        QCOMPARE(TestFiles::read(out), TestFiles::crlf(with(with(b, 1, ours1), 2, theirs2)));
    } catch (const AppError &e) {
        QVERIFY2(!error.isEmpty(), qPrintable(e.description()));
        QVERIFY2(e.description().contains(error.arg(theirs)), qPrintable(e.description()));
        QVERIFY(!QFile::exists(out));
    }
}

QTEST_GUILESS_MAIN(TestThreeWayMerge)
#include "tst_threewaymerge.moc"
