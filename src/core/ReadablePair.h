#pragma once

#include <QString>

class Prompter;

// Where a command that only reads finds a .tds and the .tdx that describes it. An export or a
// merge cut off while it replaced a pair leaves a new file beside an old one; such a pair is
// read as it last stood complete (the old files its backup keeps), never repaired here: a
// reader does not write the user's folder. The writers (export, import) repair it instead.
struct ReadablePair
{
    QString tds;
    QString tdx; // empty when the .tdx did not exist in the state read
};

// `tdxPath` may be the .tdx beside `tdsPath` or one of another pair (--tdx). A pair found half
// replaced is told through the prompter, naming the user's files, once per process. Throws AppError
// when a live run is replacing one of the pairs right now, or when the .tds did not exist in its
// last complete state.
ReadablePair readablePair(const QString &tdsPath, const QString &tdxPath, Prompter &prompter);
