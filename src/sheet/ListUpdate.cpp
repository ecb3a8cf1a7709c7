#include "sheet/ListUpdate.h"

#include "browse/ArticleGrid.h"
#include "browse/RowNumbering.h"
#include "core/AppError.h"
#include "core/Cp1252.h"
#include "core/Prompter.h"
#include "db/Schema.h"
#include "edit/RowOperations.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

QString proposalKindName(ProposalKind kind)
{
    switch (kind) {
    case ProposalKind::Changed:
        return QStringLiteral("Ändrad");
    case ProposalKind::NotInList:
        return QStringLiteral("Saknas i listan");
    case ProposalKind::NoArticle:
        return QStringLiteral("Ingen artikel");
    case ProposalKind::DuplicateKey:
        return QStringLiteral("Dubblettnyckel");
    case ProposalKind::TooLong:
        return QStringLiteral("För långt värde");
    case ProposalKind::Moved:
        return QStringLiteral("Flyttad");
    }
    return {};
}

bool tickedByChooseAll(const Proposal &proposal)
{
    return proposal.canTake() && proposal.kind != ProposalKind::NotInList;
}

TakeCounts takeCounts(const Proposals &proposals)
{
    TakeCounts counts;
    for (const Proposal &p : proposals) {
        if (!p.chosen || !p.canTake())
            continue;
        if (p.kind == ProposalKind::NotInList)
            ++counts.removed;
        else
            ++counts.changed;
    }
    return counts;
}

QString takeCaption(const TakeCounts &counts)
{
    QStringList parts;
    if (counts.changed > 0 || counts.removed == 0)
        parts << QStringLiteral("%1 ändras").arg(counts.changed);
    if (counts.removed > 0)
        parts << QStringLiteral("%1 tas bort").arg(counts.removed);
    return QStringLiteral("&Ta in markerade (%1)").arg(parts.join(QStringLiteral(", ")));
}

bool confirmRemovals(const Proposals &proposals, Prompter &prompter, const QString &title)
{
    const TakeCounts counts = takeCounts(proposals);
    if (counts.removed == 0)
        return true;
    QStringList removed;
    for (const Proposal &p : proposals) {
        if (p.chosen && p.canTake() && p.kind == ProposalKind::NotInList)
            removed << p.label;
    }
    const int shown = 10;
    QString list = QStringList(removed.mid(0, shown)).join(QLatin1Char('\n'));
    if (removed.size() > shown)
        list += QStringLiteral("\n... och %1 till").arg(removed.size() - shown);
    return prompter.questionNoByDefault(
        MessageIcon::Warning, title,
        QStringLiteral("%1 artiklar tas bort ur rutnätet:\n%2\n\nTa bort dem?")
            .arg(counts.removed)
            .arg(list));
}

bool changesRows(const Proposals &proposals)
{
    return std::any_of(proposals.begin(), proposals.end(), [](const Proposal &p) {
        return p.chosen && p.canTake() &&
               (p.kind == ProposalKind::NotInList || p.kind == ProposalKind::NoArticle);
    });
}

namespace ListUpdate {

namespace {

QString keyPart(const QString &value)
{
    return value.trimmed().toCaseFolded();
}

// keyPart() of a grid cell as UTF-8. Plain ASCII, as nearly every article number is, is folded
// from the stored bytes without making a QString: a catalogue of a million articles is looked
// through in a fraction of the time.
void keyPartOf(const ArticleGrid &grid, int row, int column, QByteArray &out)
{
    const PackedCells::Key cell = grid.cellKey(row, column);
    const char *begin = cell.data;
    const char *end = cell.data + cell.length;
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (begin < end && blank(*begin))
        ++begin;
    while (end > begin && blank(end[-1]))
        --end;
    out.resize(end - begin);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(begin[i]);
        if (c >= 0x80) {
            out = keyPart(grid.text(row, column)).toUtf8();
            return;
        }
        out[i] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
}

QString blockedReason(const QString &value, int length)
{
    if (length > 0 && value.size() > length)
        return QStringLiteral("Längre än fältets %1 tecken").arg(length);
    if (!Cp1252::canEncode(value))
        return QStringLiteral("Tecken som katalogen inte kan lagra");
    return {};
}

// A list column and the grid column it fills.
struct Column
{
    int list, grid;
    QString field;
};

// The key columns (throws AppError when one has no list or grid column) and the value columns.
std::pair<QList<Column>, QList<Column>>
mappedColumns(const ArticleGrid &grid, const QStringList &mapping, const QStringList &keyFields)
{
    QList<Column> keys, values;
    for (const QString &field : keyFields) {
        const int listColumn = int(mapping.indexOf(field));
        const int gridColumn = grid.GetColumn(field);
        if (listColumn < 0 || gridColumn < 0)
            throw AppError(ErrorNumber::BadFileFormat,
                           QStringLiteral("Listan har ingen kolumn för nyckelfältet %1. Välj "
                                          "vilken kolumn som är %1, eller en annan nyckel.")
                               .arg(field));
        keys << Column{listColumn, gridColumn, field};
    }
    if (keys.isEmpty())
        throw AppError(ErrorNumber::BadFileFormat,
                       QStringLiteral("Listan har ingen kolumn som kan vara nyckel."));
    for (qsizetype c = 0; c < mapping.size(); ++c) {
        const int gridColumn = mapping.at(c).isEmpty() ? -1 : grid.GetColumn(mapping.at(c));
        if (gridColumn > 0 && !Schema::isProtectedColumn(mapping.at(c)))
            values << Column{int(c), gridColumn, mapping.at(c)};
    }
    return {keys, values};
}

// A list row matching no article: every filled column once, as the values of a new article.
Proposal newArticle(const ArticleGrid &grid, const QStringList &cells, const QList<Column> &columns,
                    const QString &label, int line)
{
    Proposal p;
    p.kind = ProposalKind::NoArticle;
    p.label = label;
    p.line = line;
    for (const Column &c : columns) {
        const QString after = cells.value(c.list).trimmed();
        if (!after.isEmpty() &&
            !std::any_of(p.fields.begin(), p.fields.end(),
                         [&](const FieldProposal &f) { return f.column == c.grid; }))
            p.fields << FieldProposal{
                c.field, c.grid, QString(), after, blockedReason(after, grid.fieldLength(c.grid)),
                true};
    }
    return p;
}

} // namespace

Proposals propose(const ArticleGrid &grid, const SheetTable &list, const QStringList &mapping,
                  const QStringList &keyFields, Reach reach)
{
    // Named members, not a structured binding: older compilers refuse those in lambda captures.
    const auto mapped = mappedColumns(grid, mapping, keyFields);
    const auto &keys = mapped.first;
    const auto &values = mapped.second;
    const auto isKey = [&](const Column &column) {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const Column &k) { return k.grid == column.grid; });
    };

    // Only an article whose key field has a value the list has can pair with a list row; the
    // field with the most values in the list (the article number, not the maker) tells most.
    QSet<QByteArray> listParts;
    Column telling = keys.first();
    for (const Column &k : keys) {
        QSet<QByteArray> values;
        for (const QStringList &cells : list.rows)
            values.insert(keyPart(cells.value(k.list)).toUtf8());
        if (values.size() > listParts.size()) {
            listParts = std::move(values);
            telling = k;
        }
    }
    QHash<QString, QList<int>> articles;
    QByteArray part;
    for (int row = 1; row < grid.rows(); ++row) {
        keyPartOf(grid, row, telling.grid, part);
        if (!listParts.contains(part))
            continue;
        QStringList parts;
        for (const Column &k : keys)
            parts << keyPart(grid.text(row, k.grid));
        if (!parts.join(QString()).isEmpty())
            articles[parts.join(QChar(0x1f))] << row;
    }
    QHash<QString, int> listCount;
    QStringList listKeys;
    QStringList labels;
    for (const QStringList &cells : list.rows) {
        QStringList parts, shown;
        for (const Column &k : keys) {
            parts << keyPart(cells.value(k.list));
            shown << cells.value(k.list).trimmed();
        }
        const QString key = parts.join(QString()).isEmpty() ? QString() : parts.join(QChar(0x1f));
        listKeys << key;
        labels << shown.join(u' ');
        if (!key.isEmpty())
            ++listCount[key];
    }

    Proposals proposals;
    QList<bool> mentioned(grid.rows(), false);
    for (size_t i = 0; i < list.rows.size(); ++i) {
        const QStringList &cells = list.rows[i];
        const QString &key = listKeys.at(qsizetype(i));
        const int line = i < list.lines.size() ? list.lines[i] : 0;
        const QList<int> rows = articles.value(key);
        if (key.isEmpty() || rows.isEmpty()) {
            proposals << newArticle(grid, cells, keys + values, labels.at(qsizetype(i)), line);
            if (reach == Reach::WholeCatalogue)
                proposals.last().blocked =
                    QStringLiteral("välj gruppen i trädet för att lägga till den");
            continue;
        }
        const bool duplicate = rows.size() > 1 || listCount.value(key) > 1;
        for (const int row : rows) {
            mentioned[row] = true;
            Proposal p;
            p.label = labels.at(qsizetype(i));
            p.gridRow = row;
            p.line = line;
            p.chosen = true;
            for (const Column &c : values) {
                if (isKey(c))
                    continue;
                const QString after = cells.value(c.list).trimmed();
                const QString before = grid.text(row, c.grid);
                if (after.isEmpty() || after == before)
                    continue;
                const QString blocked = blockedReason(after, grid.fieldLength(c.grid));
                p.fields << FieldProposal{c.field, c.grid,  before,
                                          after,   blocked, blocked.isEmpty()};
                if (!blocked.isEmpty())
                    p.kind = ProposalKind::TooLong;
            }
            if (duplicate) {
                p.kind = ProposalKind::DuplicateKey;
                p.chosen = false;
            } else if (p.fields.isEmpty()) {
                continue;
            }
            proposals << p;
        }
    }
    if (reach == Reach::WholeCatalogue)
        return proposals;
    for (int row = 1; row < grid.rows(); ++row) {
        if (mentioned[row])
            continue;
        QStringList shown;
        for (const Column &k : keys)
            shown << grid.text(row, k.grid).trimmed();
        if (shown.join(QString()).isEmpty())
            continue; // a line without a key (a group's head line) is no article of a list
        Proposal notInList;
        notInList.kind = ProposalKind::NotInList;
        notInList.label = shown.join(u' ');
        notInList.gridRow = row;
        proposals << notInList;
    }
    return proposals;
}

Applied apply(ArticleGrid &grid, const Proposals &proposals, Database &db)
{
    Applied applied;
    ArticleGrid::CellRange range{INT_MAX, INT_MAX, -1, -1};
    std::vector<int> removals;
    QList<const Proposal *> additions;
    for (const Proposal &p : proposals) {
        if (!p.chosen || !p.canTake())
            continue;
        if (p.kind == ProposalKind::NotInList) {
            if (p.gridRow > 0)
                removals.push_back(p.gridRow);
            continue;
        }
        if (p.kind == ProposalKind::NoArticle) {
            additions << &p;
            continue;
        }
        for (const FieldProposal &f : p.fields) {
            if (!f.chosen || !f.canTake() || p.gridRow <= 0)
                continue;
            grid.setText(p.gridRow, f.column, f.after);
            range = {qMin(range.r1, p.gridRow), qMin(range.c1, f.column), qMax(range.r2, p.gridRow),
                     qMax(range.c2, f.column)};
            ++applied.cells;
        }
    }
    applied.change = range.r2 >= 0 ? GridChange::cellsChanged(range) : GridChange::nothing();
    if (applied.cells > 0)
        grid.setSelection(range);

    std::sort(removals.begin(), removals.end(), std::greater<>());
    removals.erase(std::unique(removals.begin(), removals.end()), removals.end());
    for (const int row : removals)
        grid.removeRows(row, 1);
    applied.removed = int(removals.size());

    if (!additions.isEmpty()) {
        const QString blockName =
            grid.rows() > 1 ? grid.text(grid.rows() - 1, grid.GetColumn(Schema::kBlockName))
                            : QString();
        // A place names a row as it stood before the removals; the last place first, so the
        // earlier ones stay where they were.
        std::vector<std::pair<int, const Proposal *>> placed;
        for (const Proposal *p : additions) {
            int after =
                p->afterGridRow < 0 ? grid.rows() - 1 + int(removals.size()) : p->afterGridRow;
            after -= int(std::count_if(removals.begin(), removals.end(),
                                       [after](int removed) { return removed <= after; }));
            placed.emplace_back(after, p);
        }
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto &x, const auto &y) { return x.first > y.first; });
        bool inside = false;
        for (qsizetype i = 0; i < qsizetype(placed.size());) {
            // Articles for one place go in together, in the order they were proposed.
            qsizetype end = i;
            while (end < qsizetype(placed.size()) && placed[end].first == placed[i].first)
                ++end;
            const int at = placed[i].first + 1;
            inside = inside || at < grid.rows();
            RowOperations::insertArticles(grid, db, at, int(end - i), blockName);
            for (qsizetype k = i; k < end; ++k) {
                for (const FieldProposal &f : placed[k].second->fields) {
                    if (f.chosen && f.canTake())
                        grid.setText(at + int(k - i), f.column, f.after);
                }
            }
            i = end;
        }
        // Row numbers follow the grid's order once saved; inserted ones take fresh numbers.
        if (inside)
            RowNumbering::RenumberDistinct(grid);
        applied.added = int(additions.size());
    }
    if (applied.added > 0 || applied.removed > 0)
        applied.change = GridChange::everything();
    return applied;
}

QChar decimalPointOf(const ArticleGrid &grid)
{
    static const QRegularExpression comma(QStringLiteral("^-?\\d+,\\d+$"));
    static const QRegularExpression point(QStringLiteral("^-?\\d+\\.\\d+$"));
    // A few thousand rows tell as well as a million, in a blink.
    constexpr int kRowsLooked = 4000;
    const int step = std::max(1, grid.rows() / kRowsLooked);
    qint64 commas = 0, points = 0;
    for (int row = 1; row < grid.rows(); row += step) {
        for (int col = 2; col < grid.cols(); ++col) {
            const QString value = grid.text(row, col);
            if (value.size() < 3 || !value.at(0).isDigit())
                continue;
            if (comma.match(value).hasMatch())
                ++commas;
            else if (point.match(value).hasMatch())
                ++points;
        }
    }
    return points > commas ? u'.' : u',';
}

} // namespace ListUpdate
