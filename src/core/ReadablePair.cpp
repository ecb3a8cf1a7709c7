#include "core/ReadablePair.h"

#include "core/AppError.h"
#include "core/Paths.h"
#include "core/Prompter.h"
#include "core/SafeFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cerrno>

namespace {

// A run that reads the same pair more than once (--tdx for every input of a merge) tells it
// once. A backup left by a later interruption is another folder, and is told again.
bool firstTimeTold(const QString &tds)
{
    static QMutex mutex;
    static QSet<QString> told;
    const QString backup = SafeFile::backupFolderFor(tds);
    const QString key = backup + QLatin1Char('@') +
                        QString::number(QFileInfo(backup).lastModified().toMSecsSinceEpoch());
    const QMutexLocker lock(&mutex);
    if (told.contains(key))
        return false;
    told.insert(key);
    return true;
}

// The pair a file belongs to as the export writes it: a .tds and the .tdx beside it.
SafeFile::PairState lookAt(const QString &tds, const QString &tdx, Prompter &prompter)
{
    const SafeFile::PairState state = SafeFile::pairState(tds, tdx);
    switch (state.kind) {
    case SafeFile::PairState::Kind::Complete:
        break;
    case SafeFile::PairState::Kind::InProgress:
        throw FileError(EBUSY, QStringLiteral("%1 och %2 ersätts just nu av en annan körning. "
                                              "Försök igen när den är klar.")
                                   .arg(tds, tdx));
    case SafeFile::PairState::Kind::Interrupted:
        if (!firstTimeTold(tds))
            break;
        prompter.warning(QStringLiteral("%1 och %2 lämnades halvt ersatta av en avbruten "
                                        "skrivning; den senaste kompletta versionen lästes. "
                                        "Exportera eller öppna katalogen i Kvistbo för att "
                                        "återställa filerna.")
                             .arg(tds, tdx));
        break;
    }
    return state;
}

} // namespace

ReadablePair readablePair(const QString &tdsPath, const QString &tdxPath, Prompter &prompter)
{
    const QString pairedTdx = Paths::siblingOnDisk(Paths::tdxPathFor(tdsPath));
    const SafeFile::PairState own = lookAt(tdsPath, pairedTdx, prompter);
    if (own.first.isEmpty())
        throw AppError(ErrorNumber::FileNotFound,
                       QStringLiteral("Hittar ej filen %1 i dess senaste kompletta version: den "
                                      "fanns inte före den avbrutna skrivningen.")
                           .arg(tdsPath));
    ReadablePair pair{own.first, tdxPath};
    if (SafeFile::resolvedTarget(tdxPath) == SafeFile::resolvedTarget(pairedTdx)) {
        pair.tdx = own.second;
    } else if (tdxPath.endsWith(QLatin1String(".tdx"), Qt::CaseInsensitive)) {
        // A .tdx of another pair (git's work tree beside its temporary copies).
        const QString otherTds = Paths::siblingOnDisk(
            Paths::replaceExtension(tdxPath, QStringLiteral(".tdx"), QStringLiteral(".tds")));
        pair.tdx = lookAt(otherTds, tdxPath, prompter).second;
    }
    return pair;
}
