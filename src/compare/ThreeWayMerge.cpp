#include "compare/ThreeWayMerge.h"

#include "compare/CatalogueComparison.h"
#include "compare/CatalogueSource.h"
#include "compare/FieldLayoutMerge.h"
#include "compare/MergeBuilder.h"
#include "core/AppError.h"
#include "core/Paths.h"
#include "core/Progress.h"
#include "core/SafeFile.h"
#include "core/ScratchFolder.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/TdsExport.h"

#include <QFile>

QString deletedMark()
{
    return QStringLiteral("(borttagen)");
}

namespace {

QString q(const QString &name)
{
    return quoteIdentifier(name);
}

// OUT and the .tdx beside it replace nothing but a text catalogue given as input (and its own
// .tdx): never a database, whatever its name and through any link, nor another input.
// Only ours may be replaced, as git's driver does (-o %A): base and theirs are guarded whole.
void refuseOverwriting(const QString &outputPath, const QList<QPair<QString, QString>> &inputs,
                       qsizetype replaceable)
{
    const QString tdxPath = Paths::siblingOnDisk(Paths::tdxPathFor(outputPath));
    QStringList guarded; // inputs that may not be written over
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const auto &[path, tdxOption] = inputs.at(i);
        if (isDatabaseFile(path) || i != replaceable)
            guarded << path;
        if (!isDatabaseFile(path) && (i != replaceable || !SafeFile::sameFile(path, outputPath)))
            guarded << describingTdx(path, tdxOption);
    }
    for (const auto &[target, what] :
         {qMakePair(outputPath, QStringLiteral("Utfilen %1").arg(outputPath)),
          qMakePair(tdxPath, QStringLiteral("Fältbeskrivningen %1 som skrivs bredvid %2")
                                 .arg(tdxPath, outputPath))}) {
        if (isDatabaseFile(target))
            throw AppError(ErrorNumber::PermissionDenied,
                           QStringLiteral("%1 är en databas och skrivs inte över av en "
                                          "sammanfogning. Välj ett annat namn. Inget skrevs.")
                               .arg(what));
        for (const QString &input : std::as_const(guarded)) {
            if (SafeFile::sameFile(target, input))
                throw AppError(ErrorNumber::PermissionDenied,
                               QStringLiteral("%1 är samma fil som indata %2 och skulle skriva "
                                              "över den. Välj ett annat namn. Inget skrevs.")
                                   .arg(what, input));
        }
    }
}

// A file of our own for the engine to open: a temporary import as it is, a .tdb copied, so an
// input is never opened for writing.
QString privateCopy(const CatalogueSource &source, const ScratchFolder &dir, const QString &name)
{
    if (source.isTemporary() && name != QLatin1String("merged.tdb"))
        return source.databasePath();
    const QString copy = dir.filePath(name);
    if (!QFile::copy(source.databasePath(), copy))
        throw AppError(ErrorNumber::PermissionDenied,
                       QStringLiteral("%1 kunde inte kopieras till en temporär mapp.")
                           .arg(source.shownPath()));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

void attach(Database &db, const QString &path, const char *schema)
{
    db.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(schema)))
        .bind(1, path)
        .run();
}

bool sameLayout(const FieldList &a, const FieldList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 1; i < a.size(); ++i) {
        if (a.at(i).Name != b.at(i).Name || a.at(i).Length != b.at(i).Length ||
            a.at(i).Description != b.at(i).Description)
            return false;
    }
    return true;
}

// The side's catalogue with the fields of `layout` (field m read from the side's field
// from[m], or empty when -1), in a file of our own: the private copy itself when the side has
// that very layout, else a new database the copy is read into.
QString inLayout(const CatalogueSource &source, const FieldList &layout,
                 const QList<qsizetype> &from, const ScratchFolder &dir, const QString &name)
{
    const QString copy = privateCopy(source, dir, name);
    if (sameLayout(source.fields(), layout))
        return copy;
    const QString path = dir.filePath(QStringLiteral("layout-") + name);
    Database db(path, Database::OpenMode::Create);
    db.setShownPath(source.shownPath());
    Schema::createTables(db, layout);
    attach(db, copy, "side");
    {
        Transaction transaction(db);
        QStringList targets;
        QStringList values;
        for (qsizetype m = 0; m < layout.size(); ++m) {
            targets << q(layout.at(m).Name);
            values << (from.value(m, -1) >= 0
                           ? QStringLiteral("s.%1").arg(q(source.fields().at(from.at(m)).Name))
                           : QStringLiteral("''"));
        }
        for (const char *table : {Schema::kArticles, Schema::kEqv})
            db.exec(QStringLiteral("INSERT INTO main.%1 (rowid, %2) SELECT s.rowid, %3 FROM "
                                   "side.%1 AS s ORDER BY s.rowid")
                        .arg(QLatin1String(table), targets.join(QStringLiteral(", ")),
                             values.join(QStringLiteral(", "))));
        db.exec(QStringLiteral("INSERT INTO main.Designations (BL_NAME, DESCRIPTION) SELECT "
                               "BL_NAME, DESCRIPTION FROM side.Designations ORDER BY rowid"));
        // The merge and the export look lines up by group.
        for (const char *table : {Schema::kArticles, Schema::kEqv, Schema::kDesignations})
            db.exec(QStringLiteral("CREATE INDEX main.%1 ON %2 (BL_NAME)")
                        .arg(q(QLatin1String(table) + QStringLiteral("_BL_NAME")),
                             QLatin1String(table)));
        transaction.commit();
    }
    db.exec(QStringLiteral("DETACH DATABASE side"));
    return path;
}

} // namespace

MergeResult ThreeWayMerge::run(const QString &base, const QString &ours, const QString &theirs,
                               const QString &outputPath)
{
    refuseOverwriting(outputPath, {{base, m_baseTdx}, {ours, m_oursTdx}, {theirs, m_theirsTdx}}, 1);
    const CatalogueSource baseSource(base, m_prompter, m_baseTdx);
    const CatalogueSource oursSource(ours, m_prompter, m_oursTdx);
    const CatalogueSource theirsSource(theirs, m_prompter, m_theirsTdx);
    const FieldLayoutMerge layout(baseSource.fields(), oursSource.fields(), theirsSource.fields());
    const ScratchFolder dir;
    // Ours has the merged layout, base and theirs the fields any side has: every comparison
    // and every line taken over reads one layout.
    using Side = FieldLayoutMerge::Side;
    const FieldList merged = layout.merged();
    const FieldList working = layout.working();
    Database db(inLayout(oursSource, merged, layout.indexesIn(Side::Ours, merged.size()), dir,
                         QStringLiteral("merged.tdb")),
                Database::OpenMode::ReadWrite);
    attach(db,
           inLayout(baseSource, working, layout.indexesIn(Side::Base, working.size()), dir,
                    QStringLiteral("base.tdb")),
           "base");
    attach(db,
           inLayout(theirsSource, working, layout.indexesIn(Side::Theirs, working.size()), dir,
                    QStringLiteral("theirs.tdb")),
           "theirs");
    const QStringList keys =
        m_keyFields.isEmpty() ? CatalogueComparison::defaultKeyFields() : m_keyFields;
    // A side's changes are read over the fields it shares with base: a field it added or
    // removed changed no value.
    const FieldList oursFields = layout.comparedWith(Side::Ours);
    const FieldList theirsFields = layout.comparedWith(Side::Theirs);
    const CatalogueDifferences oursDiff = CatalogueComparison::compareAttached(
        db, {QStringLiteral("base"), oursFields}, {QStringLiteral("main"), oursFields}, keys,
        QStringLiteral("mo"));
    const CatalogueDifferences theirsDiff = CatalogueComparison::compareAttached(
        db, {QStringLiteral("base"), theirsFields}, {QStringLiteral("theirs"), theirsFields}, keys,
        QStringLiteral("mt"));
    MergeResult result;
    result.takenFromTheirs = layout.takenFromTheirs();
    {
        Transaction transaction(db);
        MergeBuilder(db, layout, oursDiff, theirsDiff, result).run();
        transaction.commit();
    }
    db.exec(QStringLiteral("DETACH DATABASE base; DETACH DATABASE theirs;"));
    NullProgress progress;
    TdsExport exporter(db, m_prompter, progress);
    exporter.setLossPolicy(m_lossPolicy);
    const ExportResult written = exporter.write(outputPath);
    if (!written.ok)
        throw AppError(ErrorNumber::BadFileFormat,
                       QStringLiteral("%1 och %2 skrevs inte; filer med de namnen är orörda. "
                                      "Sammanfogningen har värden som skulle ändras när de "
                                      "skrivs:\n%3\nAnge --allow-lossy för att skriva ändå.")
                           .arg(outputPath, Paths::siblingOnDisk(Paths::tdxPathFor(outputPath)),
                                TdsExport::describeLosses(written.losses).join(QLatin1Char('\n'))));
    result.linesWritten = written.linesWritten;
    result.losses = written.losses;
    return result;
}
