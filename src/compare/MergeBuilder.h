#pragma once

#include "compare/CatalogueDifferences.h"
#include "compare/ThreeWayMerge.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class Database;
class FieldLayoutMerge;

// Brings the changes from base to theirs into the working copy of ours ("main"), with base and
// theirs attached as "base" and "theirs". Main has the merged layout, base and theirs every field
// of it (and those ours removed), so a column of theirs is the same column in main. Only the
// differences are looked at; what runs over whole tables (values of a field theirs added, a
// group in theirs' order) is one statement.
class MergeBuilder
{
public:
    MergeBuilder(Database &db, const FieldLayoutMerge &layout, const CatalogueDifferences &ours,
                 const CatalogueDifferences &theirs, MergeResult &result);

    void run();

private:
    bool inMerge(const QString &field) const { return m_inMerge.contains(field.toLower()); }
    void conflict(const ArticleDifference &a, const QString &field, const QString &base,
                  const QString &ours, const QString &theirs);
    qint64 oursRowFor(qint64 baseRowId);
    void takeChange(const ArticleDifference &a);
    void takeRemoval(const ArticleDifference &a);
    void takeAdditions(QList<const ArticleDifference *> additions);
    void valuesOursCannotHold(const ArticleDifference &a);
    bool matchesOurAddition(const ArticleDifference &a);
    qint64 anchorFor(qint64 theirsRowId, const QString &group);
    qint64 previousInTheirs(qint64 theirsRowId);
    qint64 oursRadForTheirs(qint64 theirsRowId);
    void ensureCounterparts();
    void takeNewFields();
    void newFieldConflicts(const QString &field);
    void takeOrder();
    void renumber(const QString &table, const QString &lines);
    QString equivalenceKind(const QString &alias) const;
    QSet<qint64> reorderedKinds(const QString &schema, const QString &baseKeys,
                                const QString &sideKeys);
    void takeEquivalenceOrder();
    void takeGroup(const GroupDifference &g);
    void takeEquivalences();
    void insertEquivalences(const QList<const EquivalenceDifference *> &added,
                            const QStringList &shared);
    void settleRemovedFields();
    void dropColumn(const QString &field);

    Database &m_db;
    const FieldLayoutMerge &m_layout;
    const CatalogueDifferences &m_ours;
    const CatalogueDifferences &m_theirs;
    MergeResult &m_result;
    const QStringList m_columns;                            // of the merge, RAD left out
    QSet<QString> m_inMerge;                                // the same, in lower case
    QHash<qint64, const ArticleDifference *> m_oursChanged; // by base rowid
    QSet<qint64> m_oursRemoved;                             // base rowids
    QSet<qint64> m_oursAdded;                               // our rowids
    qint64 m_spacing = 1;
    QHash<qint64, qint64> m_anchorOf;          // an inserted line of theirs -> the row it follows
    QHash<qint64, qint64> m_nextOffset;        // per anchor
    QHash<qint64, qint64> m_matchedOurs;       // a line of theirs ours added too -> our rowid
    QList<QPair<qint64, qint64>> m_takenLines; // (our rowid, their rowid) of lines added
    QList<QPair<qint64, qint64>> m_takenEquivalences; // the same for equivalence lines
    bool m_haveCounterparts = false;
};
