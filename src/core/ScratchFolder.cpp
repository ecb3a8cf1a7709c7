#include "core/ScratchFolder.h"

#include "core/AppError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

namespace {

// An owner file appears a moment after its folder; a folder without one is only taken for
// abandoned once nothing has changed in it for this long.
constexpr qint64 kOwnerlessAgeSeconds = 24 * 60 * 60;

} // namespace

QString ScratchFolder::namePrefix()
{
    return QStringLiteral("kvistbo-");
}

ScratchFolder::ScratchFolder()
{
    const QString parent = QDir::tempPath();
    removeAbandoned(parent);
    QTemporaryDir made(parent + QLatin1Char('/') + namePrefix() + QStringLiteral("XXXXXX"));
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
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addSecs(-kOwnerlessAgeSeconds);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        switch (SafeFile::ownerOf(path)) {
        case SafeFile::Owner::Alive:
            continue;
        case SafeFile::Owner::Unknown:
            if (QFileInfo(path).lastModified().toUTC() > dayAgo)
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
