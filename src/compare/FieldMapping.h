#pragma once

#include "db/FieldList.h"

#include <QList>

// Which field of one field description is which field of another. Fields pair by name (letter
// case ignored). Of the fields left on both sides, one with the same description, or else one
// at the same place with the same length, is the same field under a new name. Entry 0 (RAD)
// always pairs with entry 0.
class FieldMapping
{
public:
    FieldMapping(const FieldList &a, const FieldList &b);

    // The index in b of a's field i, -1 when b has no such field (it was removed).
    qsizetype inB(qsizetype i) const { return m_aToB.value(i, -1); }
    // The index in a of b's field j, -1 when a has no such field (it was added).
    qsizetype inA(qsizetype j) const { return m_bToA.value(j, -1); }
    // Whether a's field i is paired with a field of another name.
    bool isRenamed(qsizetype i) const { return m_renamed.value(i, false); }

private:
    QList<qsizetype> m_aToB;
    QList<qsizetype> m_bToA;
    QList<bool> m_renamed;
};
