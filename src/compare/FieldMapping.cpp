#include "compare/FieldMapping.h"

namespace {

bool sameName(const FieldDesc &x, const FieldDesc &y)
{
    return x.Name.compare(y.Name, Qt::CaseInsensitive) == 0;
}

bool sameDescription(const FieldDesc &x, const FieldDesc &y)
{
    const QString a = x.Description.trimmed();
    return !a.isEmpty() && a.compare(y.Description.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

FieldMapping::FieldMapping(const FieldList &a, const FieldList &b)
    : m_aToB(a.size(), -1), m_bToA(b.size(), -1), m_renamed(a.size(), false)
{
    const auto link = [this](qsizetype i, qsizetype j) {
        m_aToB[i] = j;
        m_bToA[j] = i;
    };
    if (!a.isEmpty() && !b.isEmpty())
        link(0, 0);
    for (qsizetype i = 1; i < a.size(); ++i) {
        for (qsizetype j = 1; j < b.size(); ++j) {
            if (m_bToA.at(j) < 0 && sameName(a.at(i), b.at(j))) {
                link(i, j);
                break;
            }
        }
    }
    // A description shared by exactly one unpaired field on each side names a renamed field.
    const auto unpairedWith = [](const FieldList &list, const QList<qsizetype> &pairs,
                                 const FieldDesc &like) {
        qsizetype found = -1;
        for (qsizetype k = 1; k < list.size(); ++k) {
            if (pairs.at(k) < 0 && sameDescription(list.at(k), like)) {
                if (found >= 0)
                    return qsizetype(-1);
                found = k;
            }
        }
        return found;
    };
    for (qsizetype i = 1; i < a.size(); ++i) {
        if (m_aToB.at(i) >= 0)
            continue;
        const qsizetype j = unpairedWith(b, m_bToA, a.at(i));
        if (j >= 0 && unpairedWith(a, m_aToB, b.at(j)) == i)
            link(i, j);
    }
    for (qsizetype i = 1; i < a.size() && i < b.size(); ++i) {
        if (m_aToB.at(i) < 0 && m_bToA.at(i) < 0 && a.at(i).Length == b.at(i).Length)
            link(i, i);
    }
    for (qsizetype i = 1; i < a.size(); ++i)
        m_renamed[i] = m_aToB.at(i) > 0 && !sameName(a.at(i), b.at(m_aToB.at(i)));
}
