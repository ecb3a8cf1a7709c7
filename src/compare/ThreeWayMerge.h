#pragma once

#include "compare/CatalogueDifferences.h"
#include "db/TdsExport.h"

#include <QList>
#include <QString>
#include <QStringList>

class Prompter;

// A field both sides changed to different values, or an article (or group) one side deleted
// and the other changed. The merged file keeps our side for it.
struct MergeConflict
{
    QString group;
    QString type;
    QString key;
    QString field;
    QString base;
    QString ours;
    QString theirs;
    QString label; // the article as people know it: "typ 1 · ARTNR BENÄMNING"
};

struct MergeResult
{
    QList<MergeConflict> conflicts;
    // Differences of theirs brought in, counted as --diff lists them: a field, a group, an
    // article added, removed, changed or moved, an equivalence line.
    int takenFromTheirs = 0;
    qint64 linesWritten = 0;
    // Values written cut or with "?" (only when the loss policy allows it).
    QList<FieldLoss> losses;
};

// Three-way merge of catalogues, field by field. The field descriptions are merged first; each
// side is then read into a private copy with the merged layout, so every comparison runs over
// one layout. The result is built in the copy of ours and written by the export, so OUT.tds and
// OUT.tdx are both complete or left as they were.
class ThreeWayMerge
{
public:
    explicit ThreeWayMerge(Prompter &prompter) : m_prompter(prompter) {}

    void setKeyFields(const QStringList &fields) { m_keyFields = fields; }
    // The .tdx of every .tds given, or of each side (under git each revision has its own).
    void setTdxPath(const QString &path) { setTdxPaths(path, path, path); }
    void setTdxPaths(const QString &base, const QString &ours, const QString &theirs)
    {
        m_baseTdx = base;
        m_oursTdx = ours;
        m_theirsTdx = theirs;
    }
    // Values the export would cut or replace: refused (OUT untouched, AppError) unless allowed.
    void setLossPolicy(TdsExport::LossPolicy policy) { m_lossPolicy = policy; }

    // Throws AppError (unreadable input, fields that cannot be merged, an output that would
    // replace an input or a database, values refused by the loss policy, a failed write). OUT
    // is written exactly when this returns.
    MergeResult run(const QString &base, const QString &ours, const QString &theirs,
                    const QString &outputPath);

private:
    Prompter &m_prompter;
    QStringList m_keyFields;
    QString m_baseTdx;
    QString m_oursTdx;
    QString m_theirsTdx;
    TdsExport::LossPolicy m_lossPolicy = TdsExport::LossPolicy::Refuse;
};

// "(borttagen)": the value a deleting side shows in a conflict.
QString deletedMark();
