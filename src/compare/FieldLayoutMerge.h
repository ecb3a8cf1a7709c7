#pragma once

#include "db/FieldList.h"

#include <QList>
#include <QStringList>

// The field description of a three-way merge: ours' fields, with theirs' renames, lengths and
// descriptions where ours kept base's, and the fields theirs added at the place they have in
// theirs. Where both changed one thing, ours wins, except a length: the greater one is kept, so
// no value of either side is cut. Fields pair through FieldMapping.
class FieldLayoutMerge
{
public:
    enum class Side { Base, Ours, Theirs };

    struct Field
    {
        FieldDesc desc;      // the merged name, description and length
        qsizetype base = -1; // the field's index in each side's own list; -1: that side lacks it
        qsizetype ours = -1;
        qsizetype theirs = -1;
    };

    // Throws AppError when two different fields would end up under one name.
    FieldLayoutMerge(const FieldList &base, const FieldList &ours, const FieldList &theirs);

    // Every field any side has, RAD first; the fields ours removed come last.
    const QList<Field> &fields() const { return m_fields; }
    // All of fields(): the layout the copies of base and theirs are read into.
    FieldList working() const;
    // fields() without those ours removed: the layout of the merge itself (the copy of ours).
    FieldList merged() const;
    qsizetype mergedCount() const { return m_mergedCount; }
    // For each of the first `count` fields, its index in the side's own list (-1: lacking).
    QList<qsizetype> indexesIn(Side side, qsizetype count) const;
    // The fields base and `side` both have, RAD first: what that side's changes are read over.
    // A field a side added or removed is no change of values on that side.
    FieldList comparedWith(Side side) const;
    // Fields of the merge that base lacks and theirs has: their values come from theirs.
    QStringList fromTheirs() const;
    // Fields theirs removed that ours keeps: they go unless ours changed values in them.
    QStringList removedByTheirs() const;
    // How many fields took a name, length or description from theirs, or were added by theirs.
    int takenFromTheirs() const { return m_takenFromTheirs; }

private:
    QList<Field> m_fields;
    qsizetype m_mergedCount = 0;
    int m_takenFromTheirs = 0;
};
