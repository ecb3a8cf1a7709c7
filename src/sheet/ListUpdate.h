#pragma once

#include "browse/GridChange.h"
#include "sheet/ProposedChange.h"
#include "sheet/SheetData.h"

#include <QString>
#include <QStringList>

class ArticleGrid;
class Database;

// Updating the shown articles from a supplier's list: the list's rows are paired with the
// grid's articles by key fields (compared trimmed and ignoring case) and every difference is
// proposed before anything changes. An empty list cell leaves its field as it is. Values longer
// than their field, or with characters the catalogue cannot hold, are shown and cannot be taken.
// Articles the list does not mention and list rows without an article are proposed unticked, so
// nothing is added or removed unless the user asks for it; so are keys that occur twice.
namespace ListUpdate {

// What the grid shows. A supplier's list names articles of many groups, so it is matched against
// the whole catalogue as well; there only fields change: the catalogue's other articles are not
// "missing from the list", and a new article needs a group to go into.
enum class Reach { Group, WholeCatalogue };

// `mapping` gives the field each list column fills (empty: unused). Throws AppError when a key
// field has no column in the list or no column in the grid.
Proposals propose(const ArticleGrid &grid, const SheetTable &list, const QStringList &mapping,
                  const QStringList &keyFields, Reach reach = Reach::Group);

struct Applied
{
    int cells = 0;
    int added = 0;
    int removed = 0;
    GridChange change;
};

// Writes the ticked proposals into the grid: field values first, then the ticked articles not in
// the list are removed and the ticked list rows are added after the last row (with the grid's
// block name and the group's next type and row numbers, read from `db`). Throws AppError before
// adding when numbers would overflow.
Applied apply(ArticleGrid &grid, const Proposals &proposals, Database &db);

// The decimal point the catalogue writes numbers with, judged from the grid's values: "," unless
// more values read like "12.5" than like "12,5". A large view is judged from rows spread over it.
QChar decimalPointOf(const ArticleGrid &grid);

} // namespace ListUpdate
