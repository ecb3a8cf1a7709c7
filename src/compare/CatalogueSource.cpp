#include "compare/CatalogueSource.h"

#include "core/AppError.h"
#include "core/Paths.h"
#include "core/Progress.h"
#include "core/Prompter.h"
#include "core/ReadablePair.h"
#include "core/ScratchFolder.h"
#include "core/TextFileCheck.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/TdsImport.h"
#include "db/TdxFile.h"
#include "db/WorkingDatabase.h"

#include <QFile>
#include <QFileInfo>

namespace {

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            ErrorNumber::FileNotFound,
            QStringLiteral("Filen %1 kunde inte läsas: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(
            ErrorNumber::FileNotFound,
            QStringLiteral("Filen %1 kunde inte läsas: %2").arg(path, file.errorString()));
    return bytes;
}

bool isTds(const QString &path)
{
    return path.endsWith(QLatin1String(".tds"), Qt::CaseInsensitive);
}

// What is not a database is read as a .tds: a file named as a database, or one holding bytes
// no text holds, is neither and says so before any field description is looked for.
void refuseNonCatalogue(const QString &path, const QByteArray &head)
{
    if (path.endsWith(QLatin1String(".tdb"), Qt::CaseInsensitive))
        throw AppError(
            ErrorNumber::BadFileFormat,
            head.isEmpty()
                ? QStringLiteral("Filen %1 är ingen arbetsdatabas: den är tom.").arg(path)
                : QStringLiteral("Filen %1 är ingen arbetsdatabas (ingen "
                                 "SQLite-databas).")
                      .arg(path));
    if (TextFileCheck::of(head).kind == TextFileCheck::Kind::Binary)
        throw AppError(ErrorNumber::BadFileFormat,
                       QStringLiteral("Filen %1 är varken en arbetsdatabas eller en katalogfil "
                                      "(.tds): den innehåller binära data.")
                           .arg(path));
}

} // namespace

bool isDatabaseFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) &&
           file.read(16) == QByteArrayLiteral("SQLite format 3\0");
}

QString describingTdx(const QString &tdsPath, const QString &tdxOption)
{
    if (tdxOption.isEmpty())
        return Paths::siblingOnDisk(Paths::tdxPathFor(tdsPath));
    if (isTds(tdxOption))
        return Paths::siblingOnDisk(Paths::tdxPathFor(tdxOption));
    return tdxOption;
}

CatalogueSource::CatalogueSource(const QString &path, Prompter &prompter, const QString &tdxPath)
    : m_shownPath(path)
{
    if (!QFileInfo(path).isFile())
        throw AppError(ErrorNumber::FileNotFound, QStringLiteral("Hittar ej filen %1").arg(path));
    // A .tdb is recognised by its content, so git's temporary copies of one work too.
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(1 << 16) : QByteArray();
    file.close();
    if (!head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        refuseNonCatalogue(path, head);
        importPair(path, describingTdx(path, tdxPath), prompter);
        return;
    }
    m_databasePath = QFileInfo(path).absoluteFilePath();
    WorkingDatabase working = WorkingDatabase::open(m_databasePath, Database::OpenMode::ReadOnly);
    m_fields = working.fields();
}

CatalogueSource::CatalogueSource(const FieldList &fields, const QString &shownPath)
    : m_shownPath(shownPath), m_fields(fields)
{
    Database db(createTemporaryFile(), Database::OpenMode::Create);
    db.setShownPath(shownPath);
    Schema::createTables(db, m_fields);
    Schema::createIndexes(db, m_fields);
}

CatalogueSource::~CatalogueSource() = default;

bool CatalogueSource::isNoFile(const QString &path)
{
#ifdef Q_OS_WIN
    if (path.compare(QLatin1String("nul"), Qt::CaseInsensitive) == 0)
        return true;
#endif
    return path == QLatin1String("/dev/null");
}

const QString &CatalogueSource::createTemporaryFile()
{
    m_temp = std::make_unique<ScratchFolder>();
    m_databasePath = m_temp->filePath(QStringLiteral("katalog.tdb"));
    return m_databasePath;
}

void CatalogueSource::importPair(const QString &tdsPath, const QString &tdxPath, Prompter &prompter)
{
    const ReadablePair pair = readablePair(tdsPath, tdxPath, prompter);
    if (!QFileInfo(pair.tdx).isFile())
        throw AppError(ErrorNumber::FileNotFound,
                       QStringLiteral("Fältbeskrivningen %1 till %2 saknas; ange den med --tdx.")
                           .arg(tdxPath, tdsPath));
    if (parseTdx(readWhole(pair.tdx), tdxPath, m_fields, prompter) <= 0)
        throw AppError(ErrorNumber::BadFileFormat,
                       QStringLiteral("Fältbeskrivningen %1 är felaktig.").arg(tdxPath));
    Database db(createTemporaryFile(), Database::OpenMode::Create);
    db.setShownPath(tdsPath);
    Schema::createTables(db, m_fields);
    Transaction transaction(db);
    NullProgress progress;
    ImportResult result;
    // A line longer than the record means the .tdx is not the one the file was written with;
    // cut, every value after the first changed field would come out shifted.
    if (!TdsImport::loadFile(pair.tds, db, m_fields, progress, result,
                             TdsImport::LongLines::Refuse))
        throw AppError(ErrorNumber::FileNotFound,
                       QStringLiteral("Filen %1 kunde inte läsas (läsfel på disken eller i "
                                      "nätverket).")
                           .arg(tdsPath));
    Schema::createIndexes(db, m_fields);
    transaction.commit();
}
