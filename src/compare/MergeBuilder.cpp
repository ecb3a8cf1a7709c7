#include "compare/MergeBuilder.h"

#include "compare/FieldLayoutMerge.h"
#include "compare/RowKeys.h"
#include "core/AppError.h"
#include "db/Database.h"
#include "db/Schema.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace {

QString q(const QString &name)
{
    return quoteIdentifier(name);
}

const ValueChange *changeOf(const ArticleDifference *article, const QString &field)
{
    if (!article)
        return nullptr;
    for (const ValueChange &change : article->changes) {
        if (change.field == field)
            return &change;
    }
    return nullptr;
}

QStringList quoted(const QStringList &fields)
{
    QStringList columns;
    for (const QString &field : fields)
        columns << q(field);
    return columns;
}

// The names of a layout's fields, RAD left out.
QStringList namesOf(const FieldList &fields)
{
    QStringList names;
    for (qsizetype i = 1; i < fields.size(); ++i)
        names << fields.at(i).Name;
    return names;
}

} // namespace

MergeBuilder::MergeBuilder(Database &db, const FieldLayoutMerge &layout,
                           const CatalogueDifferences &ours, const CatalogueDifferences &theirs,
                           MergeResult &result)
    : m_db(db), m_layout(layout), m_ours(ours), m_theirs(theirs), m_result(result),
      m_columns(namesOf(layout.merged()))
{
    for (const QString &name : m_columns)
        m_inMerge.insert(name.toLower());
    for (const ArticleDifference &a : ours.articles) {
        if (a.kind == ArticleDifference::Kind::Changed)
            m_oursChanged.insert(a.oldRowId, &a);
        else if (a.kind == ArticleDifference::Kind::Removed)
            m_oursRemoved.insert(a.oldRowId);
        else if (a.kind == ArticleDifference::Kind::Added)
            m_oursAdded.insert(a.newRowId);
    }
}

void MergeBuilder::run()
{
    QList<const ArticleDifference *> additions;
    for (const ArticleDifference &a : m_theirs.articles) {
        if (a.kind == ArticleDifference::Kind::Changed)
            takeChange(a);
        else if (a.kind == ArticleDifference::Kind::Removed)
            takeRemoval(a);
        else if (a.kind == ArticleDifference::Kind::Added)
            additions << &a;
    }
    takeAdditions(additions);
    takeNewFields();
    takeOrder();
    for (const GroupDifference &g : m_theirs.groups)
        takeGroup(g);
    takeEquivalences();
    takeEquivalenceOrder();
    settleRemovedFields();
    for (const char *table : {"mm_cp", "mm_reordered", "mm_order", "mm_eqprev", "mm_eqcp"})
        RowKeys::drop(m_db, QLatin1String(table));
}

void MergeBuilder::conflict(const ArticleDifference &a, const QString &field, const QString &base,
                            const QString &ours, const QString &theirs)
{
    m_result.conflicts << MergeConflict{a.group, a.type, a.key, field, base, ours, theirs, a.label};
}

qint64 MergeBuilder::oursRowFor(qint64 baseRowId)
{
    const QVariant row =
        m_db.scalar(QStringLiteral("SELECT rb FROM temp.mo_pairs WHERE ra = ?"), baseRowId);
    return row.isValid() ? row.toLongLong() : -1;
}

void MergeBuilder::takeChange(const ArticleDifference &a)
{
    if (m_oursRemoved.contains(a.oldRowId)) {
        for (const ValueChange &c : a.changes)
            conflict(a, c.field, c.oldValue, deletedMark(), c.newValue);
        return;
    }
    const qint64 row = oursRowFor(a.oldRowId);
    const ArticleDifference *mine = m_oursChanged.value(a.oldRowId);
    bool took = false;
    for (const ValueChange &c : a.changes) {
        if (const ValueChange *own = changeOf(mine, c.field)) {
            if (own->newValue != c.newValue)
                conflict(a, c.field, c.oldValue, own->newValue, c.newValue);
            continue;
        }
        // Ours removed the field: it stays removed, and the value of theirs is told.
        if (!inMerge(c.field)) {
            conflict(a, c.field, c.oldValue, deletedMark(), c.newValue);
            continue;
        }
        m_db.prepare(
                QStringLiteral("UPDATE main.Articles SET %1 = ? WHERE rowid = ?").arg(q(c.field)))
            .bind(1, c.newValue)
            .bind(2, row)
            .run();
        took = true;
    }
    if (took)
        ++m_result.takenFromTheirs;
}

void MergeBuilder::takeRemoval(const ArticleDifference &a)
{
    if (const ArticleDifference *mine = m_oursChanged.value(a.oldRowId)) {
        for (const ValueChange &c : mine->changes)
            conflict(a, c.field, c.oldValue, c.newValue, deletedMark());
        return;
    }
    if (m_oursRemoved.contains(a.oldRowId))
        return;
    m_db.prepare(QStringLiteral("DELETE FROM main.Articles WHERE rowid = ?"))
        .bind(1, oursRowFor(a.oldRowId))
        .run();
    ++m_result.takenFromTheirs;
}

// Lines of theirs are inserted after the line they follow in theirs, as found in ours. Row
// numbers are first spread apart so that every insertion finds room.
void MergeBuilder::takeAdditions(QList<const ArticleDifference *> additions)
{
    if (additions.isEmpty())
        return;
    std::sort(additions.begin(), additions.end(), [](const auto *x, const auto *y) {
        return x->newRow != y->newRow ? x->newRow < y->newRow : x->newRowId < y->newRowId;
    });
    m_spacing = additions.size() + 1;
    for (const char *table : {"Articles", "Eqv"})
        m_db.prepare(QStringLiteral("UPDATE main.%1 SET RAD = RAD * ?").arg(QLatin1String(table)))
            .bind(1, m_spacing)
            .run();
    // Every field of the merge: one theirs added comes with its values, one theirs removed is
    // empty there, as in theirs.
    const QStringList columns = quoted(m_columns);
    Statement insert = m_db.prepare(
        QStringLiteral("INSERT INTO main.Articles (RAD, %1) SELECT ?, %1 FROM theirs.Articles "
                       "WHERE rowid = ?")
            .arg(columns.join(QStringLiteral(", "))));
    for (const ArticleDifference *a : additions) {
        valuesOursCannotHold(*a);
        if (matchesOurAddition(*a))
            continue;
        const qint64 anchor = anchorFor(a->newRowId, a->group);
        m_anchorOf.insert(a->newRowId, anchor);
        insert.bind(1, anchor + ++m_nextOffset[anchor]).bind(2, a->newRowId).run();
        insert.reset();
        m_takenLines << qMakePair(m_db.lastInsertRowId(), a->newRowId);
        ++m_result.takenFromTheirs;
    }
}

// Values of an added line of theirs in a field ours removed are lost with the field: a conflict.
void MergeBuilder::valuesOursCannotHold(const ArticleDifference &a)
{
    for (qsizetype i = 0; i < m_theirs.comparedFields.size() && i < a.values.size(); ++i) {
        const QString &field = m_theirs.comparedFields.at(i);
        if (!inMerge(field) && !a.values.at(i).isEmpty())
            conflict(a, field, QString(), deletedMark(), a.values.at(i));
    }
}

namespace {

// How many lines of its side share the key of the line `alias` and come before it.
QString placeAmongKey(const QString &lines, const QString &alias)
{
    return QStringLiteral(
               "(SELECT COUNT(*) FROM temp.%1 AS c WHERE c.kd = %2.kd AND (c.rad < %2.rad "
               "OR (c.rad = %2.rad AND c.rid < %2.rid)))")
        .arg(lines, alias);
}

} // namespace

// An article both sides added under one key: the same lines merge, different fields conflict.
bool MergeBuilder::matchesOurAddition(const ArticleDifference &a)
{
    const QVariant found = m_db.scalar(
        QStringLiteral("SELECT o.rid FROM temp.mt_db AS t JOIN temp.mo_db AS o ON o.kd = t.kd "
                       "WHERE t.rid = ? AND %1 = %2")
            .arg(placeAmongKey(QStringLiteral("mt_db"), QStringLiteral("t")),
                 placeAmongKey(QStringLiteral("mo_db"), QStringLiteral("o"))),
        a.newRowId);
    if (!found.isValid() || !m_oursAdded.contains(found.toLongLong()))
        return false;
    m_matchedOurs.insert(a.newRowId, found.toLongLong());
    m_takenLines << qMakePair(found.toLongLong(), a.newRowId);
    for (const QString &field : m_theirs.comparedFields) {
        if (!inMerge(field))
            continue;
        Statement st = m_db.prepare(
            QStringLiteral("SELECT IFNULL(o.%1, ''), IFNULL(t.%1, '') FROM main.Articles AS o, "
                           "theirs.Articles AS t WHERE o.rowid = ? AND t.rowid = ?")
                .arg(q(field)));
        st.bind(1, found.toLongLong()).bind(2, a.newRowId);
        if (st.step() && st.text(0) != st.text(1))
            conflict(a, field, QString(), st.text(0), st.text(1));
    }
    return true;
}

qint64 MergeBuilder::previousInTheirs(qint64 theirsRowId)
{
    const QVariant row = m_db.scalar(
        QStringLiteral("SELECT p.rowid FROM theirs.Articles AS t JOIN theirs.Articles AS p "
                       "ON p.BL_NAME = t.BL_NAME AND (p.RAD < t.RAD OR (p.RAD = t.RAD AND "
                       "p.rowid < t.rowid)) WHERE t.rowid = ? ORDER BY p.RAD DESC, p.rowid DESC "
                       "LIMIT 1"),
        theirsRowId);
    return row.isValid() ? row.toLongLong() : -1;
}

// Our row number of a line of theirs that ours holds too; -1 when ours has no such line.
qint64 MergeBuilder::oursRadForTheirs(qint64 theirsRowId)
{
    const QVariant ours =
        m_matchedOurs.contains(theirsRowId)
            ? QVariant(m_matchedOurs.value(theirsRowId))
            : m_db.scalar(QStringLiteral("SELECT o.rb FROM temp.mt_pairs AS t JOIN "
                                         "temp.mo_pairs AS o ON o.ra = t.ra WHERE t.rb = ?"),
                          theirsRowId);
    if (!ours.isValid())
        return -1;
    const QVariant rad = m_db.scalar(
        QStringLiteral("SELECT RAD FROM main.Articles WHERE rowid = ?"), ours.toLongLong());
    return rad.isValid() ? rad.toLongLong() : -1;
}

qint64 MergeBuilder::anchorFor(qint64 theirsRowId, const QString &group)
{
    for (qint64 previous = previousInTheirs(theirsRowId); previous >= 0;
         previous = previousInTheirs(previous)) {
        if (m_anchorOf.contains(previous))
            return m_anchorOf.value(previous);
        const qint64 rad = oursRadForTheirs(previous);
        if (rad >= 0)
            return rad;
    }
    // First in its group: before our first line of the group, or after everything.
    const QVariant first =
        m_db.scalar(QStringLiteral("SELECT MIN(RAD) FROM main.Articles WHERE BL_NAME = ?"), group);
    if (first.isValid())
        return first.toLongLong() - m_spacing;
    return m_db.scalar(QStringLiteral("SELECT IFNULL(MAX(RAD), 0) FROM main.Articles"))
               .toLongLong() +
           m_spacing;
}

// temp.mm_cp(rid: our rowid, trid: theirs' rowid) for every line of the merge that stands for a
// line of theirs: paired through base, or added from theirs (or by both).
void MergeBuilder::ensureCounterparts()
{
    if (m_haveCounterparts)
        return;
    m_haveCounterparts = true;
    RowKeys::drop(m_db, QStringLiteral("mm_cp"));
    m_db.exec(QStringLiteral("CREATE TEMP TABLE mm_cp (rid INTEGER PRIMARY KEY, trid INTEGER); "
                             "INSERT OR IGNORE INTO temp.mm_cp SELECT o.rb, t.rb FROM "
                             "temp.mo_pairs AS o JOIN temp.mt_pairs AS t ON t.ra = o.ra;"));
    Statement insert =
        m_db.prepare(QStringLiteral("INSERT OR REPLACE INTO temp.mm_cp (rid, trid) VALUES (?, ?)"));
    for (const auto &[ours, theirs] : std::as_const(m_takenLines)) {
        insert.bind(1, ours).bind(2, theirs).run();
        insert.reset();
    }
}

// The values of a field base lacks and theirs has come from theirs wherever ours has none; a
// field both added with two different values in one article is a conflict.
void MergeBuilder::takeNewFields()
{
    const QStringList fields = m_layout.fromTheirs();
    if (fields.isEmpty())
        return;
    ensureCounterparts();
    for (const QString &field : fields) {
        for (const FieldLayoutMerge::Field &f : m_layout.fields()) {
            if (f.desc.Name == field && f.ours > 0)
                newFieldConflicts(field);
        }
        m_db.exec(QStringLiteral("UPDATE main.Articles AS m SET %1 = t.%1 FROM temp.mm_cp AS c "
                                 "JOIN theirs.Articles AS t ON t.rowid = c.trid WHERE c.rid = "
                                 "m.rowid AND IFNULL(m.%1, '') = '' AND IFNULL(t.%1, '') <> ''")
                      .arg(q(field)));
    }
    // Equivalence lines pair by their values in the fields both sides compare.
    QStringList shared;
    for (const QString &field : m_theirs.comparedFields) {
        if (inMerge(field) && m_ours.comparedFields.contains(field))
            shared << field;
    }
    RowKeys::buildLineKeys(m_db, QStringLiteral("main"), QLatin1String(Schema::kEqv),
                           QStringLiteral("mm_eqm"), shared);
    RowKeys::buildLineKeys(m_db, QStringLiteral("theirs"), QLatin1String(Schema::kEqv),
                           QStringLiteral("mm_eqt"), shared);
    for (const QString &field : fields)
        m_db.exec(QStringLiteral("UPDATE main.Eqv AS m SET %1 = t.%1 FROM temp.mm_eqm AS km "
                                 "JOIN temp.mm_eqt AS kt ON kt.key = km.key AND kt.dup = km.dup "
                                 "JOIN theirs.Eqv AS t ON t.rowid = kt.rid WHERE km.rid = m.rowid "
                                 "AND IFNULL(m.%1, '') = '' AND IFNULL(t.%1, '') <> ''")
                      .arg(q(field)));
    RowKeys::drop(m_db, QStringLiteral("mm_eqm"));
    RowKeys::drop(m_db, QStringLiteral("mm_eqt"));
}

void MergeBuilder::newFieldConflicts(const QString &field)
{
    QStringList key;
    for (const QString &k : m_ours.keyFields)
        key << QStringLiteral("IFNULL(m.%1, '')").arg(q(k));
    Statement st = m_db.prepare(
        QStringLiteral("SELECT IFNULL(m.BL_NAME, ''), IFNULL(m.TYP, ''), %1, m.%2, t.%2 FROM "
                       "temp.mm_cp AS c JOIN main.Articles AS m ON m.rowid = c.rid JOIN "
                       "theirs.Articles AS t ON t.rowid = c.trid WHERE IFNULL(m.%2, '') <> '' "
                       "AND IFNULL(t.%2, '') <> '' AND m.%2 <> t.%2 ORDER BY m.BL_NAME, m.RAD")
            .arg(key.join(QStringLiteral(" || '; ' || ")), q(field)));
    while (st.step())
        m_result.conflicts << MergeConflict{st.text(0), st.text(1), st.text(2), field,
                                            QString(),  st.text(3), st.text(4), {}};
}

// A group only theirs reordered takes their order: each line of ours that stands for a line of
// theirs goes to that line's place, and a line only ours has follows the line it follows in
// ours. Where both reordered a group, ours stays.
void MergeBuilder::takeOrder()
{
    QSet<QString> oursMoved;
    for (const ArticleDifference &a : m_ours.articles) {
        if (a.kind == ArticleDifference::Kind::Moved)
            oursMoved.insert(a.group);
    }
    QHash<QString, int> moves;
    for (const ArticleDifference &a : m_theirs.articles) {
        if (a.kind == ArticleDifference::Kind::Moved && !oursMoved.contains(a.group))
            moves[a.group] += m_oursRemoved.contains(a.oldRowId) ? 0 : 1;
    }
    if (moves.isEmpty())
        return;
    ensureCounterparts();
    RowKeys::drop(m_db, QStringLiteral("mm_reordered"));
    m_db.exec(QStringLiteral("CREATE TEMP TABLE mm_reordered (grp PRIMARY KEY) WITHOUT ROWID"));
    Statement insert = m_db.prepare(QStringLiteral("INSERT INTO temp.mm_reordered VALUES (?)"));
    for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
        insert.bind(1, it.key()).run();
        insert.reset();
        m_result.takenFromTheirs += it.value();
    }
    renumber(QLatin1String(Schema::kArticles),
             QStringLiteral("SELECT a.rowid AS rid, a.BL_NAME AS grp, a.RAD AS rad, t.RAD AS trad, "
                            "c.trid AS trid FROM main.Articles AS a LEFT JOIN temp.mm_cp AS c ON "
                            "c.rid = a.rowid LEFT JOIN theirs.Articles AS t ON t.rowid = c.trid "
                            "WHERE a.BL_NAME IN (SELECT grp FROM temp.mm_reordered)"));
}

// Puts the lines of main.<table> that `lines` selects (rid, grp, rad; trad and trid: the row
// number and rowid of the line of theirs each stands for, null for none) in theirs' order within
// each grp. A run starts at a line with a place in theirs and holds the lines only ours has
// after it; runs go in theirs' order, and the row numbers the grp had are dealt out again in it.
void MergeBuilder::renumber(const QString &table, const QString &lines)
{
    // Each step is a table of its own with the key the next one looks lines up by, so a group of
    // any size costs a few sorts.
    for (const char *name : {"mm_lines", "mm_slots", "mm_order"})
        RowKeys::drop(m_db, QLatin1String(name));
    m_db.exec(
        QStringLiteral(
            "CREATE TEMP TABLE mm_lines AS %1; "
            "CREATE TEMP TABLE mm_slots (grp, place, rad, PRIMARY KEY (grp, place)) WITHOUT ROWID; "
            "INSERT INTO temp.mm_slots SELECT grp, ROW_NUMBER() OVER (PARTITION BY grp ORDER BY "
            "rad, rid), rad FROM temp.mm_lines; "
            "CREATE TEMP TABLE mm_order (rid INTEGER PRIMARY KEY, rad); "
            "INSERT INTO temp.mm_order SELECT w.rid, s.rad FROM (SELECT rid, grp, ROW_NUMBER() "
            "OVER (PARTITION BY grp ORDER BY krad, ktrid, sub) AS place FROM (SELECT rid, grp, "
            "FIRST_VALUE(trad) OVER w AS krad, FIRST_VALUE(trid) OVER w AS ktrid, ROW_NUMBER() "
            "OVER w AS sub FROM (SELECT *, COUNT(trad) OVER (PARTITION BY grp ORDER BY rad, rid "
            "ROWS UNBOUNDED PRECEDING) AS run FROM temp.mm_lines) WINDOW w AS (PARTITION BY "
            "grp, run ORDER BY rad, rid))) AS w JOIN temp.mm_slots AS s ON s.grp = w.grp AND "
            "s.place = w.place;")
            .arg(lines));
    m_db.exec(QStringLiteral("UPDATE main.%1 AS a SET RAD = o.rad FROM temp.mm_order AS o "
                             "WHERE o.rid = a.rowid AND a.RAD IS NOT o.rad")
                  .arg(q(table)));
    RowKeys::drop(m_db, QStringLiteral("mm_lines"));
    RowKeys::drop(m_db, QStringLiteral("mm_slots"));
}

void MergeBuilder::takeGroup(const GroupDifference &g)
{
    const GroupDifference *mine = nullptr;
    for (const GroupDifference &o : m_ours.groups) {
        if (o.blockName == g.blockName)
            mine = &o;
    }
    const auto groupConflict = [&](const QString &ours, const QString &theirs) {
        m_result.conflicts << MergeConflict{g.blockName,      {},   {},     Schema::kDescription,
                                            g.oldDescription, ours, theirs, {}};
    };
    using Kind = GroupDifference::Kind;
    if (g.kind == Kind::Added) {
        if (mine && mine->newDescription != g.newDescription)
            groupConflict(mine->newDescription, g.newDescription);
        if (!mine) {
            m_db.prepare(QStringLiteral("INSERT INTO main.Designations (BL_NAME, DESCRIPTION) "
                                        "VALUES (?, ?)"))
                .bind(1, g.blockName)
                .bind(2, g.newDescription)
                .run();
            ++m_result.takenFromTheirs;
        }
    } else if (mine && (mine->kind == Kind::Removed) != (g.kind == Kind::Removed)) {
        groupConflict(mine->kind == Kind::Removed ? deletedMark() : mine->newDescription,
                      g.kind == Kind::Removed ? deletedMark() : g.newDescription);
    } else if (mine && mine->newDescription != g.newDescription) {
        groupConflict(mine->newDescription, g.newDescription);
    } else if (mine) {
        // The same change on both sides: nothing to take.
    } else if (g.kind == Kind::Removed) {
        // A group keeps its description while ours still has articles in it.
        m_db.prepare(QStringLiteral("DELETE FROM main.Designations WHERE BL_NAME = ?1 AND NOT "
                                    "EXISTS (SELECT 1 FROM main.Articles WHERE BL_NAME = ?1)"))
            .bind(1, g.blockName)
            .run();
        if (sqlite3_changes(m_db.handle()) > 0)
            ++m_result.takenFromTheirs;
    } else {
        m_db.prepare(QStringLiteral("UPDATE main.Designations SET DESCRIPTION = ? WHERE "
                                    "BL_NAME = ?"))
            .bind(1, g.newDescription)
            .bind(2, g.blockName)
            .run();
        ++m_result.takenFromTheirs;
    }
}

namespace {

// An equivalence line's values in `fields`, read from its values in `compared`.
QStringList valuesIn(const EquivalenceDifference &e, const QStringList &compared,
                     const QStringList &fields)
{
    QStringList values;
    for (const QString &field : fields)
        values << e.values.value(compared.indexOf(field));
    return values;
}

} // namespace

// Equivalence lines are a set: what theirs added or removed is done in ours once.
void MergeBuilder::takeEquivalences()
{
    // Both sides' lines are told apart by the fields both compared.
    QStringList common;
    QStringList shared; // the fields of theirs' comparison the merge has
    for (const QString &field : m_theirs.comparedFields) {
        if (m_ours.comparedFields.contains(field))
            common << field;
        if (inMerge(field))
            shared << field;
    }
    QList<QPair<bool, QStringList>> mine;
    for (const EquivalenceDifference &e : m_ours.equivalences)
        mine << qMakePair(e.added, valuesIn(e, m_ours.comparedFields, common));
    const QString key = RowKeys::keyExpression(QStringLiteral("t"), shared);
    const QString baseKey = RowKeys::keyExpression(QStringLiteral("b"), shared);
    QList<const EquivalenceDifference *> added;
    for (const EquivalenceDifference &e : m_theirs.equivalences) {
        if (mine.removeOne(qMakePair(e.added, valuesIn(e, m_theirs.comparedFields, common))))
            continue;
        if (e.added) {
            added << &e;
            continue;
        }
        m_db.prepare(QStringLiteral("DELETE FROM main.Eqv WHERE rowid = (SELECT t.rowid FROM "
                                    "main.Eqv AS t, base.Eqv AS b WHERE b.rowid = ? AND "
                                    "%1 = %2 LIMIT 1)")
                         .arg(key, baseKey))
            .bind(1, e.rowId)
            .run();
        if (sqlite3_changes(m_db.handle()) > 0)
            ++m_result.takenFromTheirs;
    }
    insertEquivalences(added, shared);
}

// A line theirs added goes where the export of theirs puts it: after the line it follows in
// theirs among the lines of its kind (ordinary, or "=" lines, which the export writes last), as
// found in ours.
void MergeBuilder::insertEquivalences(const QList<const EquivalenceDifference *> &added,
                                      const QStringList &shared)
{
    if (added.isEmpty())
        return;
    const qint64 spacing = added.size() + 1;
    m_db.prepare(QStringLiteral("UPDATE main.Eqv SET RAD = RAD * ?")).bind(1, spacing).run();
    const auto kind = [this](const QString &alias) { return equivalenceKind(alias); };
    RowKeys::drop(m_db, QStringLiteral("mm_eqprev"));
    m_db.exec(QStringLiteral("CREATE TEMP TABLE mm_eqprev (rid INTEGER PRIMARY KEY, part, prev); "
                             "INSERT INTO temp.mm_eqprev SELECT rowid, %1, LAG(rowid) OVER "
                             "(PARTITION BY %1 ORDER BY RAD, rowid) FROM theirs.Eqv AS t")
                  .arg(kind(QStringLiteral("t"))));
    Statement previous =
        m_db.prepare(QStringLiteral("SELECT prev, part FROM temp.mm_eqprev WHERE rid = ?"));
    Statement inOurs = m_db.prepare(
        QStringLiteral("SELECT m.RAD FROM main.Eqv AS m, theirs.Eqv AS t WHERE t.rowid = ? AND "
                       "m.BL_NAME IS t.BL_NAME AND %1 = %2 ORDER BY m.RAD, m.rowid LIMIT 1")
            .arg(RowKeys::keyExpression(QStringLiteral("m"), shared),
                 RowKeys::keyExpression(QStringLiteral("t"), shared)));
    Statement first = m_db.prepare(QStringLiteral("SELECT MIN(RAD) FROM main.Eqv AS m WHERE %1 = ?")
                                       .arg(kind(QStringLiteral("m"))));
    const QStringList columns = quoted(m_columns);
    Statement insert = m_db.prepare(
        QStringLiteral("INSERT INTO main.Eqv (RAD, %1) SELECT ?, %1 FROM theirs.Eqv WHERE "
                       "rowid = ?")
            .arg(columns.join(QStringLiteral(", "))));
    QHash<qint64, qint64> anchorOf;
    QHash<qint64, qint64> nextOffset;
    for (const EquivalenceDifference *e : added) {
        std::optional<qint64> anchor;
        qint64 part = 0;
        qint64 line = e->rowId;
        bool start = true;
        while (!anchor) {
            previous.bind(1, line);
            const bool known = previous.step();
            const bool none = !known || previous.isNull(0);
            if (start)
                part = known ? previous.int64(1) : 0;
            line = none ? -1 : previous.int64(0);
            previous.reset();
            start = false;
            if (line < 0)
                break;
            if (anchorOf.contains(line)) {
                anchor = anchorOf.value(line);
                break;
            }
            inOurs.bind(1, line);
            if (inOurs.step() && !inOurs.isNull(0))
                anchor = inOurs.int64(0);
            inOurs.reset();
        }
        if (!anchor) {
            first.bind(1, part);
            const bool any = first.step() && !first.isNull(0);
            anchor = any ? first.int64(0) - spacing
                         : m_db.scalar(QStringLiteral("SELECT IFNULL(MAX(RAD), 0) FROM main.Eqv"))
                                   .toLongLong() +
                               spacing;
            first.reset();
        }
        anchorOf.insert(e->rowId, *anchor);
        insert.bind(1, *anchor + ++nextOffset[*anchor]).bind(2, e->rowId).run();
        insert.reset();
        m_takenEquivalences << qMakePair(m_db.lastInsertRowId(), e->rowId);
        ++m_result.takenFromTheirs;
    }
}

// 1 for an "=" line, which the export writes after the ordinary ones, else 0.
QString MergeBuilder::equivalenceKind(const QString &alias) const
{
    for (const QString &name : m_columns) {
        if (name.compare(Schema::kDesignation, Qt::CaseInsensitive) == 0)
            return QStringLiteral("(IFNULL(%1.%2, '') LIKE '=%')").arg(alias, q(name));
    }
    return QStringLiteral("0");
}

// The kinds of equivalence lines whose lines both base and <schema> have stand in another order
// there than in base.
QSet<qint64> MergeBuilder::reorderedKinds(const QString &schema, const QString &baseKeys,
                                          const QString &sideKeys)
{
    Statement st = m_db.prepare(
        QStringLiteral("SELECT DISTINCT part FROM (SELECT part, ROW_NUMBER() OVER (PARTITION BY "
                       "part ORDER BY brad, brid) AS nb, ROW_NUMBER() OVER (PARTITION BY part "
                       "ORDER BY srad, srid) AS ns FROM (SELECT %1 AS part, b.RAD AS brad, "
                       "b.rowid AS brid, s.RAD AS srad, s.rowid AS srid FROM temp.%2 AS kb JOIN "
                       "temp.%3 AS ks ON ks.key = kb.key AND ks.dup = kb.dup JOIN base.Eqv AS b "
                       "ON b.rowid = kb.rid JOIN %4.Eqv AS s ON s.rowid = ks.rid)) WHERE nb <> ns")
            .arg(equivalenceKind(QStringLiteral("b")), q(baseKeys), q(sideKeys), q(schema)));
    QSet<qint64> kinds;
    while (st.step())
        kinds.insert(st.int64(0));
    return kinds;
}

// Equivalence lines only theirs reordered (among the ordinary lines, or among the "=" lines)
// take their order, as articles do; lines pair with base by their values.
void MergeBuilder::takeEquivalenceOrder()
{
    const QStringList tables{QStringLiteral("mm_ekbo"), QStringLiteral("mm_ekm"),
                             QStringLiteral("mm_ekbt"), QStringLiteral("mm_ekt")};
    const auto cleanUp = qScopeGuard([&] {
        for (const QString &table : tables)
            RowKeys::drop(m_db, table);
    });
    const QString eqv = QLatin1String(Schema::kEqv);
    RowKeys::buildLineKeys(m_db, QStringLiteral("base"), eqv, tables[0], m_ours.comparedFields);
    RowKeys::buildLineKeys(m_db, QStringLiteral("main"), eqv, tables[1], m_ours.comparedFields);
    RowKeys::buildLineKeys(m_db, QStringLiteral("base"), eqv, tables[2], m_theirs.comparedFields);
    RowKeys::buildLineKeys(m_db, QStringLiteral("theirs"), eqv, tables[3], m_theirs.comparedFields);
    QSet<qint64> kinds = reorderedKinds(QStringLiteral("theirs"), tables[2], tables[3]);
    kinds.subtract(reorderedKinds(QStringLiteral("main"), tables[0], tables[1]));
    if (kinds.isEmpty())
        return;
    RowKeys::drop(m_db, QStringLiteral("mm_eqcp"));
    m_db.exec(QStringLiteral("CREATE TEMP TABLE mm_eqcp (rid INTEGER PRIMARY KEY, trid INTEGER); "
                             "INSERT OR IGNORE INTO temp.mm_eqcp SELECT km.rid, kt.rid FROM "
                             "temp.%1 AS km JOIN temp.%2 AS kbo ON kbo.key = km.key AND kbo.dup = "
                             "km.dup JOIN temp.%3 AS kbt ON kbt.rid = kbo.rid JOIN temp.%4 AS kt "
                             "ON kt.key = kbt.key AND kt.dup = kbt.dup")
                  .arg(q(tables[1]), q(tables[0]), q(tables[2]), q(tables[3])));
    Statement insert = m_db.prepare(
        QStringLiteral("INSERT OR REPLACE INTO temp.mm_eqcp (rid, trid) VALUES (?, ?)"));
    for (const auto &[ours, theirs] : std::as_const(m_takenEquivalences)) {
        insert.bind(1, ours).bind(2, theirs).run();
        insert.reset();
    }
    QStringList parts;
    for (const qint64 kind : std::as_const(kinds))
        parts << QString::number(kind);
    renumber(eqv, QStringLiteral("SELECT m.rowid AS rid, %1 AS grp, m.RAD AS rad, t.RAD AS trad, "
                                 "c.trid AS trid FROM main.Eqv AS m LEFT JOIN temp.mm_eqcp AS c "
                                 "ON c.rid = m.rowid LEFT JOIN theirs.Eqv AS t ON t.rowid = "
                                 "c.trid WHERE %1 IN (%2)")
                      .arg(equivalenceKind(QStringLiteral("m")), parts.join(QStringLiteral(", "))));
}

// A field theirs removed goes, unless ours changed values in it: then it stays, and each such
// value is a conflict.
void MergeBuilder::settleRemovedFields()
{
    for (const QString &field : m_layout.removedByTheirs()) {
        const qsizetype before = m_result.conflicts.size();
        const qsizetype column = m_ours.comparedFields.indexOf(field);
        for (const ArticleDifference &a : m_ours.articles) {
            if (a.kind == ArticleDifference::Kind::Changed) {
                if (const ValueChange *c = changeOf(&a, field))
                    conflict(a, field, c->oldValue, c->newValue, deletedMark());
            } else if (a.kind == ArticleDifference::Kind::Added && column >= 0 &&
                       !a.values.value(column).isEmpty()) {
                conflict(a, field, QString(), a.values.value(column), deletedMark());
            }
        }
        if (m_result.conflicts.size() == before) {
            dropColumn(field);
            ++m_result.takenFromTheirs;
        }
    }
}

void MergeBuilder::dropColumn(const QString &field)
{
    for (const char *table : {Schema::kArticles, Schema::kEqv}) {
        // A column cannot go while an index holds it.
        QStringList indexes;
        Statement st = m_db.prepare(QStringLiteral(
            "SELECT DISTINCT l.name FROM pragma_index_list(?1, 'main') AS l, "
            "pragma_index_info(l.name, 'main') AS i WHERE i.name = ?2 COLLATE NOCASE"));
        st.bind(1, QLatin1String(table)).bind(2, field);
        while (st.step())
            indexes << st.text(0);
        for (const QString &index : std::as_const(indexes))
            m_db.exec(QStringLiteral("DROP INDEX main.%1").arg(q(index)));
        m_db.exec(QStringLiteral("ALTER TABLE main.%1 DROP COLUMN %2")
                      .arg(q(QLatin1String(table)), q(field)));
    }
}
