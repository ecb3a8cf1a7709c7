#pragma once

#include "compare/CatalogueDifferences.h"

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
};

struct MergeResult
{
    QList<MergeConflict> conflicts;
    int takenFromTheirs = 0; // changes of theirs brought in
    qint64 linesWritten = 0;
};

// Three-way merge of catalogues, field by field. The result is built in a temporary copy of
// ours and written by the export, so OUT.tds and OUT.tdx are both complete or left as they were.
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

    // Throws AppError (unreadable input, different field descriptions, a failed write).
    MergeResult run(const QString &base, const QString &ours, const QString &theirs,
                    const QString &outputPath);

private:
    Prompter &m_prompter;
    QStringList m_keyFields;
    QString m_baseTdx;
    QString m_oursTdx;
    QString m_theirsTdx;
};

// "(borttagen)": the value a deleting side shows in a conflict.
QString deletedMark();
