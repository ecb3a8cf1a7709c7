#include "core/ScratchFolder.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>

namespace {

// Earlier versions made their folders without an owner or a process id in the name; such a
// folder is taken for abandoned once nothing has changed in it for this long.
constexpr qint64 kOwnerlessAgeSeconds = 24 * 60 * 60;

// A folder without an owner file: its run was killed before it took the lock (or is just about
// to take it), or it was made by an earlier version.
bool ownerlessIsAbandoned(const QString &name, const QFileInfo &info)
{
    const QString rest = name.mid(ScratchFolder::namePrefix().size());
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    bool isNumber = false;
    const qint64 pid = rest.left(dash).toLongLong(&isNumber);
    if (dash > 0 && isNumber)
        return !SafeFile::processIsAlive(pid);
    // Only the form QTemporaryDir gave them ("kvistbo-" and six letters or digits): a folder of
    // another kind is someone else's.
    static const QRegularExpression earlier(QStringLiteral("^[A-Za-z0-9]{6}$"));
    return earlier.match(rest).hasMatch() &&
           info.lastModified().toUTC() <
               QDateTime::currentDateTimeUtc().addSecs(-kOwnerlessAgeSeconds);
}

} // namespace

QString ScratchFolder::namePrefix()
{
    return QStringLiteral("kvistbo-");
}

ScratchFolder::ScratchFolder()
{
    const QString parent = QDir::tempPath();
    removeAbandoned(parent);
    QTemporaryDir made(parent + QLatin1Char('/') + namePrefix() +
                       QString::number(QCoreApplication::applicationPid()) +
                       QStringLiteral("-XXXXXX"));
    if (!made.isValid())
        throw FileError(ErrorNumber::PermissionDenied,
                        QStringLiteral("Ingen temporär mapp kunde skapas i %1: %2")
                            .arg(parent, made.errorString()));
    if (!m_owner.take(made.path(), true)) {
        const int error = errno;
        throw FileError(error,
                        SafeFile::writeFailure(made.path() + QStringLiteral("/owner"), error));
    }
    made.setAutoRemove(false);
    m_path = made.path();
}

ScratchFolder::~ScratchFolder()
{
    // Removed while still locked, so no other run takes it for abandoned halfway.
    QDir(m_path).removeRecursively();
    m_owner.release();
}

QString ScratchFolder::filePath(const QString &name) const
{
    return m_path + QLatin1Char('/') + name;
}

QStringList ScratchFolder::removeAbandoned(const QString &parent)
{
    QStringList removed;
    const QDir folder(parent);
    const QStringList names =
        folder.entryList({namePrefix() + QLatin1Char('*')},
                         QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        switch (SafeFile::ownerOf(path)) {
        case SafeFile::Owner::Alive:
            continue;
        case SafeFile::Owner::Unknown:
            if (!ownerlessIsAbandoned(name, QFileInfo(path)))
                continue;
            break;
        case SafeFile::Owner::Gone:
            break;
        }
        // Held while it goes, so a run looking at the same moment leaves it alone.
        SafeFile::FolderOwner owner;
        if (!owner.take(path, false))
            continue;
        if (QDir(path).removeRecursively())
            removed << path;
    }
    return removed;
}
