#pragma once

#include "db/FieldList.h"

#include <QString>

#include <memory>

class Prompter;
class ScratchFolder;

// One catalogue to compare or merge, as an SQLite file that can be attached: a .tdb as it is
// (only ever opened read-only), or a .tds/.tdx pair imported into a temporary database that
// disappears with this object. Neither input file is written; a pair left half replaced is read
// as it last stood complete (see ReadablePair).
class CatalogueSource
{
public:
    // `tdxPath` names the field description of a .tds when it does not lie beside it (git hands
    // over temporary copies); a path ending in .tds means the .tdx beside that one. Throws
    // AppError with a Swedish text.
    CatalogueSource(const QString &path, Prompter &prompter, const QString &tdxPath = {});
    // An empty catalogue with these fields: the side git gives as /dev/null when a catalogue
    // was added or deleted.
    CatalogueSource(const FieldList &fields, const QString &shownPath);
    ~CatalogueSource();
    CatalogueSource(const CatalogueSource &) = delete;
    CatalogueSource &operator=(const CatalogueSource &) = delete;

    // The file to open or attach.
    const QString &databasePath() const { return m_databasePath; }
    const QString &shownPath() const { return m_shownPath; }
    const FieldList &fields() const { return m_fields; }
    // True when databasePath() is our own temporary copy, which may be changed.
    bool isTemporary() const { return m_temp != nullptr; }

    // The path git (and diff(1)) give for the missing side of an added or deleted file.
    static bool isNoFile(const QString &path);

private:
    // The path of a database to create in a temporary folder of our own.
    const QString &createTemporaryFile();
    void importPair(const QString &tdsPath, const QString &tdxPath, Prompter &prompter);

    std::unique_ptr<ScratchFolder> m_temp;
    QString m_databasePath;
    QString m_shownPath;
    FieldList m_fields;
};

// Whether the file is an SQLite database, by its content (git's temporary copies have no
// extension to tell).
bool isDatabaseFile(const QString &path);

// The .tdx a .tds is described by: `tdxOption` when given (a .tds there means the .tdx beside
// it), else the one beside the .tds.
QString describingTdx(const QString &tdsPath, const QString &tdxOption);
