#include "compare/CatalogueComparison.h"

#include "compare/CatalogueSource.h"
#include "compare/FieldMapping.h"
#include "compare/RowKeys.h"
#include "core/AppError.h"
#include "core/Progress.h"
#include "db/Database.h"
#include "db/Schema.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace {

QString q(const QString &name)
{
    return quoteIdentifier(name);
}

// Field names of a list without RAD, matched ignoring case.
qsizetype indexOfField(const FieldList &fields, const QString &name)
{
    for (qsizetype i = 1; i < fields.size(); ++i) {
        if (fields.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The field descriptions' differences, and the fields compared: a renamed field is one field
// under its new name.
void compareFields(const FieldList &a, const FieldList &b, CatalogueDifferences &result)
{
    using Kind = FieldDifference::Kind;
    const FieldMapping mapping(a, b);
    for (qsizetype i = 1; i < a.size(); ++i) {
        const FieldDesc &field = a.at(i);
        const qsizetype j = mapping.inB(i);
        if (j < 0) {
            result.leftOutFields << field.Name;
            result.fields << FieldDifference{
                Kind::Removed, field.Name, {}, field.Length, 0, {}, {}};
            continue;
        }
        const FieldDesc &other = b.at(j);
        result.comparedFieldsA << field.Name;
        result.comparedFields << other.Name;
        if (mapping.isRenamed(i))
            result.fields << FieldDifference{Kind::Renamed, field.Name, other.Name, field.Length,
                                             other.Length,  {},         {}};
        if (field.Length != other.Length)
            result.fields << FieldDifference{Kind::Length, other.Name, {}, field.Length,
                                             other.Length, {},         {}};
        else if (field.Description != other.Description)
            result.fields << FieldDifference{Kind::Description, other.Name,   {},
                                             field.Length,      field.Length, field.Description,
                                             other.Description};
    }
    for (qsizetype j = 1; j < b.size(); ++j) {
        if (mapping.inA(j) >= 0)
            continue;
        result.leftOutFields << b.at(j).Name;
        result.fields << FieldDifference{Kind::Added, b.at(j).Name, {}, 0, b.at(j).Length, {}, {}};
    }
}

void compareGroups(Database &db, const QString &a, const QString &b, CatalogueDifferences &result)
{
    using Kind = GroupDifference::Kind;
    const QString groups = QStringLiteral("(SELECT BL_NAME AS name, MIN(IFNULL(DESCRIPTION, '')) "
                                          "AS text FROM %1.Designations GROUP BY BL_NAME)");
    Statement st =
        db.prepare(QStringLiteral("SELECT x.name, x.text, y.text FROM %1 AS x LEFT JOIN %2 AS y "
                                  "ON y.name = x.name WHERE y.name IS NULL OR y.text <> x.text")
                       .arg(groups.arg(q(a)), groups.arg(q(b))));
    while (st.step())
        result.groups << GroupDifference{st.isNull(2) ? Kind::Removed : Kind::Changed, st.text(0),
                                         st.text(1), st.text(2)};
    Statement added = db.prepare(QStringLiteral("SELECT y.name, y.text FROM %2 AS y WHERE NOT "
                                                "EXISTS (SELECT 1 FROM %1 AS x WHERE x.name = "
                                                "y.name)")
                                     .arg(groups.arg(q(a)), groups.arg(q(b))));
    while (added.step())
        result.groups << GroupDifference{Kind::Added, added.text(0), {}, added.text(1)};
}

} // namespace

QStringList CatalogueComparison::defaultKeyFields()
{
    return {Schema::kBlockName, Schema::kType};
}

CatalogueDifferences CatalogueComparison::compare(const QString &pathA, const QString &pathB)
{
    NullProgress none;
    Progress &progress = m_progress ? *m_progress : none;
    progress.start(3);
    const auto done = qScopeGuard([&progress] { progress.end(); });
    if (CatalogueSource::isNoFile(pathA) && CatalogueSource::isNoFile(pathB))
        throw AppError(
            ErrorNumber::FileNotFound,
            QStringLiteral("Båda katalogerna är %1; det finns inget att jämföra.").arg(pathA));
    // The missing side of an added or deleted catalogue is empty, with the other side's fields.
    std::unique_ptr<CatalogueSource> a;
    std::unique_ptr<CatalogueSource> b;
    if (!CatalogueSource::isNoFile(pathA))
        a = std::make_unique<CatalogueSource>(pathA, m_prompter, m_tdxPathA);
    progress.update(1);
    if (!CatalogueSource::isNoFile(pathB))
        b = std::make_unique<CatalogueSource>(pathB, m_prompter, m_tdxPathB);
    if (!a)
        a = std::make_unique<CatalogueSource>(b->fields(), pathA);
    if (!b)
        b = std::make_unique<CatalogueSource>(a->fields(), pathB);
    progress.update(2);
    // Read-only: the attached file is opened with the same flags, so neither can be written.
    Database db(a->databasePath(), Database::OpenMode::ReadOnly);
    db.setShownPath(a->shownPath());
    // The pairing tables are temporary and sorted several times: in memory it is far faster.
    db.exec(QStringLiteral("PRAGMA temp_store = MEMORY; PRAGMA cache_size = -262144;"));
    {
        Statement attach = db.prepare(QStringLiteral("ATTACH DATABASE ? AS other"));
        attach.bind(1, b->databasePath()).run();
    }
    CatalogueDifferences result;
    {
        const StatementPulse pulse(db, [&progress] { progress.update(2); });
        result = compareAttached(db, {QStringLiteral("main"), a->fields()},
                                 {QStringLiteral("other"), b->fields()}, m_keyFields,
                                 QStringLiteral("cmp"));
    }
    db.exec(QStringLiteral("DETACH DATABASE other"));
    return result;
}

namespace {

ArticleDifference articleDifference(ArticleDifference::Kind kind, const QString &group,
                                    const QString &type, const QString &key)
{
    ArticleDifference d;
    d.kind = kind;
    d.group = group;
    d.type = type;
    d.key = key;
    return d;
}

// The place of a line among the lines of its group, 1-based: `alias` is a row of <schema>.Articles.
QString placeOf(const QString &schema, const QString &alias)
{
    return QStringLiteral("(SELECT COUNT(*) FROM %1.Articles AS c WHERE c.BL_NAME = %2.BL_NAME AND "
                          "(c.RAD < %2.RAD OR (c.RAD = %2.RAD AND c.rowid <= %2.rowid)))")
        .arg(q(schema), alias);
}

// "typ 1 · NK-HB-11F Hjälpkontaktblock 1NO+1NC": how people name an article.
QString articleLabel(const QString &type, const QString &number, const QString &name)
{
    QStringList rest;
    for (const QString &part : {number, name}) {
        if (!part.isEmpty())
            rest << part;
    }
    const QString head = QStringLiteral("typ %1").arg(type);
    return rest.isEmpty() ? head : head + QStringLiteral(" · ") + rest.join(QLatin1Char(' '));
}

// Pairs the articles of two sides and reads what differs. Temporary tables are named after
// the prefix: <prefix>_da, <prefix>_db (digests of every line), <prefix>_pairs.
//
// A key found once on each side pairs at once; the lines of a key found more than once on a
// side pair in row order, the k-th in A with the k-th in B. So two versions of a million lines
// cost about two passes over each.
class ArticlePairing
{
public:
    ArticlePairing(Database &db, const CatalogueComparison::Side &a,
                   const CatalogueComparison::Side &b, const QStringList &keyA,
                   const QStringList &keyB, const QString &prefix, CatalogueDifferences &result)
        : m_db(db), m_a(a), m_b(b), m_keyA(keyA), m_keyB(keyB),
          m_linesA(prefix + QStringLiteral("_da")), m_linesB(prefix + QStringLiteral("_db")),
          m_twice(prefix + QStringLiteral("_twice")), m_pairs(prefix + QStringLiteral("_pairs")),
          m_links(prefix + QStringLiteral("_pairs_links")), m_result(result)
    {
    }

    void run()
    {
        RowKeys::buildArticleDigests(m_db, m_a.schema, m_linesA, m_keyA, m_result.comparedFieldsA);
        RowKeys::buildArticleDigests(m_db, m_b.schema, m_linesB, m_keyB, m_result.comparedFields);
        pairByKey();
        buildPairs();
        readUnpaired(m_linesA, QStringLiteral("ra"), m_a, ArticleDifference::Kind::Removed);
        readUnpaired(m_linesB, QStringLiteral("rb"), m_b, ArticleDifference::Kind::Added);
        readChanged();
        readMoved();
        readDuplicates();
        // The pairs and the lines stay: a merge reads them after the comparison.
        RowKeys::drop(m_db, m_twice);
    }

private:
    void pairByKey()
    {
        RowKeys::drop(m_db, m_links);
        RowKeys::drop(m_db, m_twice);
        m_db.exec(QStringLiteral("CREATE TEMP TABLE %1 (ra INTEGER PRIMARY KEY, rb INTEGER "
                                 "UNIQUE); "
                                 "CREATE TEMP TABLE %2 (kd PRIMARY KEY) WITHOUT ROWID; "
                                 "INSERT OR IGNORE INTO %2 SELECT kd FROM %3 GROUP BY kd "
                                 "HAVING COUNT(*) > 1; "
                                 "INSERT OR IGNORE INTO %2 SELECT kd FROM %4 GROUP BY kd "
                                 "HAVING COUNT(*) > 1;")
                      .arg(q(m_links), q(m_twice), q(m_linesA), q(m_linesB)));
        m_db.exec(QStringLiteral("INSERT INTO %1 SELECT x.rid, y.rid FROM %2 AS x JOIN %3 AS y "
                                 "ON y.kd = x.kd WHERE x.kd NOT IN %4")
                      .arg(q(m_links), q(m_linesA), q(m_linesB), q(m_twice)));
        const QString inOrder =
            QStringLiteral("(SELECT rid, kd, ROW_NUMBER() OVER (PARTITION BY kd ORDER BY rad, "
                           "rid) AS n FROM %1 WHERE kd IN %2)");
        m_db.exec(QStringLiteral("INSERT INTO %1 SELECT x.rid, y.rid FROM %2 AS x JOIN %3 AS y "
                                 "ON y.kd = x.kd AND y.n = x.n")
                      .arg(q(m_links), inOrder.arg(q(m_linesA), q(m_twice)),
                           inOrder.arg(q(m_linesB), q(m_twice))));
    }

    void buildPairs()
    {
        RowKeys::drop(m_db, m_pairs);
        m_db.exec(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT l.ra, l.rb, x.rad AS rada, "
                                 "y.rad AS radb, x.grp AS grpa, y.grp AS grpb, y.typ AS typ, "
                                 "x.cd <> y.cd AS changed FROM %2 AS l "
                                 "JOIN %3 AS x ON x.rid = l.ra JOIN %4 AS y ON y.rid = l.rb")
                      .arg(q(m_pairs), q(m_links), q(m_linesA), q(m_linesB)));
        RowKeys::drop(m_db, m_links);
        m_db.exec(QStringLiteral("CREATE INDEX temp.%1 ON %2 (ra)")
                      .arg(q(m_pairs + QStringLiteral("_ra")), q(m_pairs)));
        m_db.exec(QStringLiteral("CREATE INDEX temp.%1 ON %2 (rb)")
                      .arg(q(m_pairs + QStringLiteral("_rb")), q(m_pairs)));
    }

    // The key as a reader sees it: the key fields' values of a line.
    static QString keySelect(const QString &alias, const QStringList &keyFields)
    {
        QStringList parts;
        for (const QString &field : keyFields)
            parts << QStringLiteral("IFNULL(%1.%2, '')").arg(alias, q(field));
        return parts.join(QStringLiteral(" || '; ' || "));
    }

    // The article number and name of a line of a side, as columns (empty where it has none).
    static QString labelSelect(const QString &alias, const CatalogueComparison::Side &side)
    {
        QStringList columns;
        for (const QString &name : {Schema::kArticleNumber, Schema::kDesignation}) {
            const qsizetype i = indexOfField(side.fields, name);
            columns << (i < 0 ? QStringLiteral("''")
                              : QStringLiteral("IFNULL(%1.%2, '')")
                                    .arg(alias, q(side.fields.at(i).Name)));
        }
        return columns.join(QStringLiteral(", "));
    }

    void readUnpaired(const QString &keys, const QString &side,
                      const CatalogueComparison::Side &from, ArticleDifference::Kind kind)
    {
        const bool added = kind == ArticleDifference::Kind::Added;
        const QString unpaired =
            QStringLiteral("FROM %1 AS k JOIN %2.Articles AS t ON t.rowid = k.rid WHERE NOT "
                           "EXISTS (SELECT 1 FROM %3 AS p WHERE p.%4 = k.rid)")
                .arg(q(keys), q(from.schema), q(m_pairs), side);
        // An added line carries its values and the line of A it follows, so it can be taken
        // into A at its place.
        QString extra;
        if (added &&
            m_db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 %1)").arg(unpaired)).toBool()) {
            m_db.exec(QStringLiteral("CREATE INDEX temp.%1 ON %2 (grp, rad, rid)")
                          .arg(q(keys + QStringLiteral("_place")), q(keys)));
            extra = QStringLiteral(", (SELECT p.ra FROM %1 AS y JOIN %2 AS p ON p.rb = y.rid "
                                   "WHERE y.grp = k.grp AND (y.rad < k.rad OR (y.rad = k.rad AND "
                                   "y.rid < k.rid)) ORDER BY y.rad DESC, y.rid DESC LIMIT 1)")
                        .arg(q(keys), q(m_pairs));
            for (const QString &field : m_result.comparedFields)
                extra += QStringLiteral(", IFNULL(t.%1, '')").arg(q(field));
        }
        const QStringList &keyFields = added ? m_keyB : m_keyA;
        Statement st =
            m_db.prepare(QStringLiteral("SELECT k.rid, k.rad, k.grp, k.typ, %1, %2, %3%4 %5")
                             .arg(keySelect(QStringLiteral("t"), keyFields),
                                  labelSelect(QStringLiteral("t"), from),
                                  placeOf(from.schema, QStringLiteral("t")), extra, unpaired));
        while (st.step()) {
            ArticleDifference d = articleDifference(kind, st.text(2), st.text(3), st.text(4));
            d.label = articleLabel(d.type, st.text(5), st.text(6));
            (added ? d.newRowId : d.oldRowId) = st.int64(0);
            (added ? d.newRow : d.oldRow) = st.int64(1);
            (added ? d.newPlace : d.oldPlace) = int(st.int64(7));
            if (!extra.isEmpty()) {
                d.anchorOldRowId = st.isNull(8) ? -1 : st.int64(8);
                for (int i = 9; i < st.columnCount(); ++i)
                    d.values << st.text(i);
            }
            m_result.articles << d;
        }
    }

    void readChanged()
    {
        QStringList columns;
        QStringList differs; // the values themselves: line digests may coincide
        for (qsizetype i = 0; i < m_result.comparedFields.size(); ++i) {
            const QString x =
                QStringLiteral("IFNULL(x.%1, '')").arg(q(m_result.comparedFieldsA.at(i)));
            const QString y =
                QStringLiteral("IFNULL(y.%1, '')").arg(q(m_result.comparedFields.at(i)));
            columns << x + QStringLiteral(", ") + y;
            differs << x + QStringLiteral(" <> ") + y;
        }
        if (columns.isEmpty())
            return;
        Statement st = m_db.prepare(
            QStringLiteral("SELECT p.ra, p.rb, p.rada, p.radb, p.grpb, p.typ, %1, %2, %3 FROM %4 "
                           "AS p JOIN %5.Articles AS x ON x.rowid = p.ra JOIN %6.Articles AS y "
                           "ON y.rowid = p.rb WHERE p.changed AND (%7)")
                .arg(keySelect(QStringLiteral("y"), m_keyB), labelSelect(QStringLiteral("y"), m_b),
                     columns.join(QStringLiteral(", ")), q(m_pairs), q(m_a.schema), q(m_b.schema),
                     differs.join(QStringLiteral(" OR "))));
        constexpr int kFirstValue = 9;
        while (st.step()) {
            ArticleDifference d = articleDifference(ArticleDifference::Kind::Changed, st.text(4),
                                                    st.text(5), st.text(6));
            d.label = articleLabel(d.type, st.text(7), st.text(8));
            d.oldRowId = st.int64(0);
            d.newRowId = st.int64(1);
            d.oldRow = st.int64(2);
            d.newRow = st.int64(3);
            for (qsizetype i = 0; i < m_result.comparedFields.size(); ++i) {
                const QString before = st.text(int(kFirstValue + 2 * i));
                const QString after = st.text(int(kFirstValue + 1 + 2 * i));
                if (before != after)
                    d.changes << ValueChange{m_result.comparedFields.at(i), before, after};
            }
            m_result.articles << d;
        }
    }

    // The fewest moves that explain a group's new order: the paired articles outside a longest
    // common subsequence of the two orders. Only groups whose order differs are read.
    void readMoved()
    {
        const QString places =
            QStringLiteral("(SELECT ra, rb, grpb, ROW_NUMBER() OVER (PARTITION BY grpa ORDER BY "
                           "rada, ra) AS na, ROW_NUMBER() OVER (PARTITION BY grpb ORDER BY radb, "
                           "rb) AS nb FROM %1 WHERE grpa = grpb)")
                .arg(q(m_pairs));
        QStringList groups;
        Statement reordered =
            m_db.prepare(QStringLiteral("SELECT DISTINCT grpb FROM %1 WHERE na <> nb").arg(places));
        while (reordered.step())
            groups << reordered.text(0);
        for (const QString &group : groups)
            readMovedIn(group);
    }

    void readMovedIn(const QString &group)
    {
        Statement st = m_db.prepare(
            QStringLiteral("SELECT ra, rb, ROW_NUMBER() OVER (ORDER BY radb, rb) AS nb FROM %1 "
                           "WHERE grpa = ?1 AND grpb = ?1 ORDER BY rada, ra")
                .arg(q(m_pairs)));
        st.bind(1, group);
        std::vector<std::pair<qint64, qint64>> rows; // (ra, rb) in A's order
        std::vector<qint64> order;                   // their places in B
        while (st.step()) {
            rows.emplace_back(st.int64(0), st.int64(1));
            order.push_back(st.int64(2));
        }
        const std::vector<char> kept = longestIncreasing(order);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!kept[i])
                m_result.articles << movedArticle(rows[i].first, rows[i].second);
        }
    }

    // Marks the members of one longest strictly increasing subsequence (patience sorting).
    static std::vector<char> longestIncreasing(const std::vector<qint64> &values)
    {
        std::vector<size_t> tails; // index of the smallest tail of each length
        std::vector<ptrdiff_t> previous(values.size(), -1);
        for (size_t i = 0; i < values.size(); ++i) {
            const auto at =
                std::lower_bound(tails.begin(), tails.end(), values[i],
                                 [&values](size_t k, qint64 v) { return values[k] < v; });
            if (at != tails.begin())
                previous[i] = ptrdiff_t(*(at - 1));
            if (at == tails.end())
                tails.push_back(i);
            else
                *at = i;
        }
        std::vector<char> kept(values.size(), 0);
        for (ptrdiff_t k = tails.empty() ? -1 : ptrdiff_t(tails.back()); k >= 0;
             k = previous[size_t(k)])
            kept[size_t(k)] = 1;
        return kept;
    }

    ArticleDifference movedArticle(qint64 ra, qint64 rb)
    {
        Statement st = m_db.prepare(
            QStringLiteral("SELECT y.RAD, IFNULL(y.BL_NAME, ''), IFNULL(y.TYP, ''), %1, %2, %3, "
                           "x.RAD, %4 FROM %5.Articles AS x, %6.Articles AS y WHERE x.rowid = ? "
                           "AND y.rowid = ?")
                .arg(keySelect(QStringLiteral("y"), m_keyB), labelSelect(QStringLiteral("y"), m_b),
                     placeOf(m_b.schema, QStringLiteral("y")),
                     placeOf(m_a.schema, QStringLiteral("x")), q(m_a.schema), q(m_b.schema)));
        st.bind(1, ra).bind(2, rb);
        ArticleDifference d;
        if (!st.step())
            return d;
        d = articleDifference(ArticleDifference::Kind::Moved, st.text(1), st.text(2), st.text(3));
        d.label = articleLabel(d.type, st.text(4), st.text(5));
        d.oldRowId = ra;
        d.newRowId = rb;
        d.newRow = st.int64(0);
        d.newPlace = int(st.int64(6));
        d.oldRow = st.int64(7);
        d.oldPlace = int(st.int64(8));
        return d;
    }

    // Every key a side holds more than once, with how often each side holds it.
    void readDuplicates()
    {
        Statement st = m_db.prepare(
            QStringLiteral("SELECT MIN(grp), SUM(side = 0), SUM(side = 1), MIN(CASE WHEN side = 0 "
                           "THEN rid END), MIN(CASE WHEN side = 1 THEN rid END) FROM (SELECT kd, "
                           "grp, rid, 0 AS side FROM %1 WHERE kd IN %3 UNION ALL SELECT kd, grp, "
                           "rid, 1 FROM %2 WHERE kd IN %3) GROUP BY kd")
                .arg(q(m_linesA), q(m_linesB), q(m_twice)));
        QList<DuplicateKey> found;
        while (st.step()) {
            const bool inA = !st.isNull(3);
            const QString key =
                m_db.scalar(QStringLiteral("SELECT %1 FROM %2.Articles AS t WHERE t.rowid = ?")
                                .arg(keySelect(QStringLiteral("t"), inA ? m_keyA : m_keyB),
                                     q(inA ? m_a.schema : m_b.schema)),
                            st.int64(inA ? 3 : 4))
                    .toString();
            found << DuplicateKey{st.text(0), key, st.int64(1), st.int64(2)};
        }
        std::sort(found.begin(), found.end(), [](const DuplicateKey &x, const DuplicateKey &y) {
            return std::tie(x.group, x.key) < std::tie(y.group, y.key);
        });
        m_result.duplicates << found;
    }

    Database &m_db;
    const CatalogueComparison::Side &m_a;
    const CatalogueComparison::Side &m_b;
    const QStringList &m_keyA;
    const QStringList &m_keyB;
    QString m_linesA;
    QString m_linesB;
    QString m_twice;
    QString m_pairs;
    QString m_links;
    CatalogueDifferences &m_result;
};

QStringList valuesFrom(const Statement &st, int first)
{
    QStringList values;
    for (int i = first; i < st.columnCount(); ++i)
        values << st.text(i);
    return values;
}

void compareEquivalences(Database &db, const CatalogueComparison::Side &a,
                         const CatalogueComparison::Side &b, const QString &prefix,
                         CatalogueDifferences &result)
{
    const QString keysA = prefix + QStringLiteral("_eqa");
    const QString keysB = prefix + QStringLiteral("_eqb");
    RowKeys::buildLineKeys(db, a.schema, QLatin1String(Schema::kEqv), keysA,
                           result.comparedFieldsA);
    RowKeys::buildLineKeys(db, b.schema, QLatin1String(Schema::kEqv), keysB, result.comparedFields);
    for (const bool added : {false, true}) {
        QStringList columns;
        for (const QString &field : added ? result.comparedFields : result.comparedFieldsA)
            columns << QStringLiteral("IFNULL(t.%1, '')").arg(q(field));
        Statement st = db.prepare(
            QStringLiteral(
                "SELECT k.rid, k.grp, %1 FROM %2 AS k JOIN %3.Eqv AS t ON t.rowid = k.rid "
                "WHERE NOT EXISTS (SELECT 1 FROM %4 AS o WHERE o.key = k.key AND "
                "o.dup = k.dup) ORDER BY k.rad, k.rid")
                .arg(columns.join(QStringLiteral(", ")), q(added ? keysB : keysA),
                     q(added ? b.schema : a.schema), q(added ? keysA : keysB)));
        while (st.step())
            result.equivalences << EquivalenceDifference{added, st.text(1), valuesFrom(st, 2),
                                                         st.int64(0)};
    }
    RowKeys::drop(db, keysA);
    RowKeys::drop(db, keysB);
}

// Every side needs its row numbers, block names and types; the key fields are named as in A and
// found in B under their names there (a renamed key field too). Returns B's names of the key.
QStringList requireKeys(const CatalogueComparison::Side &a, const CatalogueComparison::Side &b,
                        const QStringList &keyFields)
{
    if (keyFields.isEmpty())
        throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Ingen nyckel angavs."));
    for (const CatalogueComparison::Side *side : {&a, &b}) {
        if (side->fields.isEmpty() ||
            side->fields.first().Name.compare(Schema::kRowNumber, Qt::CaseInsensitive) != 0)
            throw AppError(
                ErrorNumber::BadFileFormat,
                QStringLiteral("Fältet %1 saknas i en av katalogerna.").arg(Schema::kRowNumber));
        for (const QString &field : {Schema::kBlockName, Schema::kType}) {
            if (indexOfField(side->fields, field) < 0)
                throw AppError(ErrorNumber::BadFileFormat,
                               QStringLiteral("Fältet %1 saknas i en av katalogerna.").arg(field));
        }
    }
    const FieldMapping mapping(a.fields, b.fields);
    QStringList inB;
    for (const QString &field : keyFields) {
        const qsizetype i = indexOfField(a.fields, field);
        const qsizetype j = i < 0 ? indexOfField(b.fields, field) : mapping.inB(i);
        if (i < 0 || j < 0)
            throw AppError(
                ErrorNumber::BadFileFormat,
                QStringLiteral("Nyckelfältet %1 finns inte i båda katalogerna.").arg(field));
        inB << b.fields.at(j).Name;
    }
    return inB;
}

// By group, then by place in the group (new place, else old), so a reader sees each group once.
void sortArticles(QList<ArticleDifference> &articles)
{
    std::stable_sort(articles.begin(), articles.end(),
                     [](const ArticleDifference &x, const ArticleDifference &y) {
                         if (x.group != y.group)
                             return x.group < y.group;
                         const qint64 rx = x.newRow >= 0 ? x.newRow : x.oldRow;
                         const qint64 ry = y.newRow >= 0 ? y.newRow : y.oldRow;
                         return rx < ry;
                     });
}

} // namespace

CatalogueDifferences CatalogueComparison::compareAttached(Database &db, const Side &a,
                                                          const Side &b,
                                                          const QStringList &keyFields,
                                                          const QString &prefix)
{
    const QStringList keyB = requireKeys(a, b, keyFields);
    CatalogueDifferences result;
    for (const QString &field : keyFields)
        result.keyFields << a.fields.at(indexOfField(a.fields, field)).Name;
    compareFields(a.fields, b.fields, result);
    compareGroups(db, a.schema, b.schema, result);
    ArticlePairing(db, a, b, result.keyFields, keyB, prefix, result).run();
    sortArticles(result.articles);
    compareEquivalences(db, a, b, prefix, result);
    return result;
}
