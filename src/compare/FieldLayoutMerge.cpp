#include "compare/FieldLayoutMerge.h"

#include "compare/FieldMapping.h"
#include "core/AppError.h"

#include <QSet>

#include <algorithm>

namespace {

bool sameName(const QString &x, const QString &y)
{
    return x.compare(y, Qt::CaseInsensitive) == 0;
}

// Takes from theirs what theirs changed and ours left as in base; answers whether it took any.
bool takeTheirs(FieldDesc &merged, const FieldDesc &base, const FieldDesc &theirs)
{
    bool took = false;
    if (sameName(merged.Name, base.Name) && !sameName(theirs.Name, base.Name)) {
        merged.Name = theirs.Name;
        took = true;
    }
    if (theirs.Length != base.Length && theirs.Length != merged.Length) {
        // Both changed: the greater keeps every value of both sides.
        const int length =
            merged.Length == base.Length ? theirs.Length : std::max(merged.Length, theirs.Length);
        took = took || length != merged.Length;
        merged.Length = length;
    }
    if (merged.Description == base.Description && theirs.Description != base.Description) {
        merged.Description = theirs.Description;
        took = true;
    }
    return took;
}

} // namespace

FieldLayoutMerge::FieldLayoutMerge(const FieldList &base, const FieldList &ours,
                                   const FieldList &theirs)
{
    const FieldMapping oursMap(base, ours);
    const FieldMapping theirsMap(base, theirs);
    const FieldMapping sides(ours, theirs);
    const FieldList rowNumber = rowNumberOnlyFieldList();
    m_fields << Field{ours.isEmpty() ? rowNumber.first() : ours.first(), 0, 0, 0};
    for (qsizetype j = 1; j < ours.size(); ++j) {
        Field field{ours.at(j), oursMap.inA(j), j, -1};
        if (field.base > 0) {
            field.theirs = theirsMap.inB(field.base);
            if (field.theirs > 0 &&
                takeTheirs(field.desc, base.at(field.base), theirs.at(field.theirs)))
                ++m_takenFromTheirs;
        } else {
            // Added by both under one name: one field, long enough for both.
            const qsizetype k = sides.inB(j);
            if (k > 0 && theirsMap.inA(k) < 0 && sameName(ours.at(j).Name, theirs.at(k).Name)) {
                field.theirs = k;
                field.desc.Length = std::max(field.desc.Length, theirs.at(k).Length);
            }
        }
        m_fields << field;
    }
    const auto placed = [this](qsizetype k) {
        for (qsizetype m = 0; m < m_fields.size(); ++m) {
            if (m_fields.at(m).theirs == k)
                return m;
        }
        return qsizetype(-1);
    };
    // A field theirs added follows the field it follows in theirs; ours' own additions right
    // after that field stay before it.
    for (qsizetype k = 1; k < theirs.size(); ++k) {
        if (theirsMap.inA(k) >= 0 || placed(k) >= 0)
            continue;
        qsizetype at = 1;
        for (qsizetype previous = k - 1; previous >= 1; --previous) {
            const qsizetype m = placed(previous);
            if (m >= 0) {
                at = m + 1;
                break;
            }
        }
        while (at < m_fields.size() && m_fields.at(at).base < 0 && m_fields.at(at).theirs < 0)
            ++at;
        m_fields.insert(at, Field{theirs.at(k), -1, -1, k});
        ++m_takenFromTheirs;
    }
    m_mergedCount = m_fields.size();
    // Fields ours removed are still read from base and theirs: a change of theirs in one is a
    // conflict to list.
    const auto taken = [this](const QString &name) {
        return std::any_of(m_fields.cbegin(), m_fields.cend(),
                           [&name](const Field &f) { return sameName(f.desc.Name, name); });
    };
    for (qsizetype i = 1; i < base.size(); ++i) {
        if (oursMap.inB(i) >= 0)
            continue;
        const qsizetype k = theirsMap.inB(i);
        // Only the copies of base and theirs hold it: any name that is free will do.
        Field field{k > 0 ? theirs.at(k) : base.at(i), i, -1, k};
        if (taken(field.desc.Name))
            field.desc.Name = base.at(i).Name;
        m_fields << field;
    }
    QSet<QString> names;
    for (const Field &field : std::as_const(m_fields)) {
        const QString name = field.desc.Name.toLower();
        if (names.contains(name))
            throw AppError(ErrorNumber::BadFileFormat,
                           QStringLiteral("Fältbeskrivningarna (.tdx) kan inte sammanfogas: två "
                                          "olika fält skulle heta %1. Byt namn på det ena på en "
                                          "av sidorna.")
                               .arg(field.desc.Name));
        names.insert(name);
    }
}

FieldList FieldLayoutMerge::working() const
{
    FieldList list;
    for (const Field &field : m_fields)
        list << field.desc;
    return list;
}

FieldList FieldLayoutMerge::merged() const
{
    return working().mid(0, m_mergedCount);
}

QList<qsizetype> FieldLayoutMerge::indexesIn(Side side, qsizetype count) const
{
    QList<qsizetype> indexes;
    for (qsizetype m = 0; m < count && m < m_fields.size(); ++m) {
        const Field &field = m_fields.at(m);
        indexes << (side == Side::Base   ? field.base
                    : side == Side::Ours ? field.ours
                                         : field.theirs);
    }
    return indexes;
}

FieldList FieldLayoutMerge::comparedWith(Side side) const
{
    FieldList list;
    for (const Field &field : m_fields) {
        const qsizetype other = side == Side::Ours ? field.ours : field.theirs;
        if (field.base >= 0 && other >= 0)
            list << field.desc;
    }
    return list;
}

QStringList FieldLayoutMerge::fromTheirs() const
{
    QStringList names;
    for (qsizetype m = 1; m < m_mergedCount; ++m) {
        if (m_fields.at(m).base < 0 && m_fields.at(m).theirs > 0)
            names << m_fields.at(m).desc.Name;
    }
    return names;
}

QStringList FieldLayoutMerge::removedByTheirs() const
{
    QStringList names;
    for (qsizetype m = 1; m < m_mergedCount; ++m) {
        const Field &field = m_fields.at(m);
        if (field.base > 0 && field.ours > 0 && field.theirs < 0)
            names << field.desc.Name;
    }
    return names;
}
