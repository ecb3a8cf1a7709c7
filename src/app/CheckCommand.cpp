#include "app/CheckCommand.h"

#include "check/CatalogueCheck.h"
#include "check/CheckReport.h"
#include "core/AppError.h"
#include "core/Paths.h"
#include "core/Progress.h"
#include "core/Prompter.h"
#include "core/ReadablePair.h"
#include "core/ScratchFolder.h"
#include "db/Database.h"
#include "db/TdsImport.h"
#include "edit/AccessoryPick.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

constexpr int kFindings = 1;
constexpr int kFailed = 2;

// A file of the temporary folder standing for `source`: a link, or a copy where links fail.
bool placeInto(const QString &source, const QString &target)
{
    return QFile::link(source, target) || QFile::copy(source, target);
}

} // namespace

CheckCommand::CheckCommand(Prompter &prompter) : m_prompter(prompter) {}

int CheckCommand::run(const QString &path, Format format, Severity least, QTextStream &out)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(file).isFile()) {
        m_prompter.error(QStringLiteral("Hittar ej filen %1").arg(file));
        return kFailed;
    }
    const bool exchangeFile = file.endsWith(QLatin1String(".tds"), Qt::CaseInsensitive);
    const std::optional<Findings> all =
        exchangeFile ? checkExchangeFile(file) : checkDatabase(file);
    if (!all)
        return kFailed;
    const Findings shown = atLeast(*all, least);
    if (format == Format::Json)
        out << QString::fromUtf8(CheckReport::json(shown, file));
    else
        out << CheckReport::text(shown);
    out.flush();
    return shown.isEmpty() ? 0 : kFindings;
}

std::optional<Findings> CheckCommand::checkDatabase(const QString &tdbPath)
{
    try {
        Database db(tdbPath, Database::OpenMode::ReadOnly);
        return CatalogueCheck(db, AccessoryPick::accessoryPrefix()).run();
    } catch (const std::exception &e) {
        reportError(m_prompter, kMainWindow, QStringLiteral("mnuCheck"), e);
        return std::nullopt;
    }
}

// The import builds its database beside the .tds file; the pair is placed in a scratch folder
// first, so the user's folder is never written and everything goes with the folder. A pair left
// half replaced is checked as it last stood complete, and left for a writer to repair.
std::optional<Findings> CheckCommand::checkExchangeFile(const QString &tdsPath)
{
    const QString tdxPath = Paths::siblingOnDisk(Paths::tdxPathFor(tdsPath));
    std::optional<ScratchFolder> folder;
    ReadablePair pair;
    try {
        pair = readablePair(tdsPath, tdxPath, m_prompter);
        folder.emplace();
    } catch (const AppError &e) {
        m_prompter.error(e.description());
        return std::nullopt;
    }
    // Named as the user's files, so what the import says points at the right one.
    const QString tds = folder->filePath(QFileInfo(tdsPath).fileName());
    const QString tdx = Paths::tdxPathFor(tds);
    if (!placeInto(pair.tds, tds) ||
        (!pair.tdx.isEmpty() && QFileInfo::exists(pair.tdx) && !placeInto(pair.tdx, tdx))) {
        m_prompter.error(QStringLiteral("Kan ej skapa en temporär kopia av %1").arg(tdsPath));
        return std::nullopt;
    }
    NullProgress progress;
    TdsImport importer(m_prompter, progress);
    importer.setReadOnlyInput(true);
    const ImportResult imported = importer.run(tds);
    if (!imported.ok)
        return std::nullopt;
    return checkDatabase(imported.dbPath);
}
