#include "db/NewDatabaseFile.h"

#include "core/AppError.h"
#include "core/Paths.h"
#include "core/Responsive.h"
#include "core/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

NewDatabaseFile::NewDatabaseFile(const QString &finalPath)
    : m_finalPath(finalPath), m_writePath(SafeFile::resolvedTarget(finalPath))
{
    // Named with our process id, so a later run can remove it should this one be killed.
    QByteArray name = QFile::encodeName(SafeFile::temporaryTemplate(m_writePath));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        const QString folder = Paths::folderOf(m_writePath);
        throw FileError(error,
                        error == ENOSPC
                            ? SafeFile::writeFailure(folder, error)
                            : QStringLiteral("Mappen %1 är inte skrivbar: %2")
                                  .arg(folder, QString::fromLocal8Bit(std::strerror(error))));
    }
    m_fd = fd;
    m_tempPath = QFile::decodeName(name);
    try {
        m_db.open(m_tempPath, Database::OpenMode::ReadWrite);
        m_db.setShownPath(m_finalPath);
        // The file is private until commit and a failure removes it whole, so it needs neither
        // a rollback journal nor syncs while it is built; commit() syncs it once. The index
        // builds after the bulk load scan the whole table once per column: reading it mapped
        // saves copying every page each time (measured about 20% faster). Sorting is most of
        // an index build; one sorter thread sorts a piece while the table is read for the next
        // (5 to 10 % faster at a million lines; two were slower, as were temporary files in
        // memory). Pages of 8 KB halve the page reads of every later pass over the catalogue:
        // the import, the export, the root view and the find measured 5 to 30 % faster.
        m_db.exec(QStringLiteral("PRAGMA page_size = 8192; PRAGMA journal_mode = OFF; "
                                 "PRAGMA synchronous = OFF; PRAGMA threads = 1; "
                                 "PRAGMA mmap_size = 4294967296"));
    } catch (...) {
        discard();
        throw;
    }
}

NewDatabaseFile::~NewDatabaseFile()
{
    if (!m_committed)
        discard();
}

// A temporary file is private to its owner; the database gets the permissions the file it replaces
// had, or those of any newly created file.
void NewDatabaseFile::applyFinalPermissions()
{
    if (QFileInfo::exists(m_writePath)) {
        QFile::setPermissions(m_tempPath, QFile::permissions(m_writePath));
        return;
    }
#ifdef Q_OS_UNIX
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QFileDevice::Permissions permissions;
    const std::pair<mode_t, QFileDevice::Permission> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner},
        {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther}};
    for (const auto &[bit, permission] : bits) {
        if (!(mask & bit))
            permissions |= permission;
    }
    if (permissions & QFileDevice::ReadOwner)
        permissions |= QFileDevice::ReadUser;
    if (permissions & QFileDevice::WriteOwner)
        permissions |= QFileDevice::WriteUser;
    QFile::setPermissions(m_tempPath, permissions);
#endif
}

void NewDatabaseFile::startWriteback()
{
    if (m_fd < 0 || (m_writeback.valid() &&
                     m_writeback.wait_for(std::chrono::seconds(0)) != std::future_status::ready))
        return;
    m_writeback = std::async(std::launch::async, [fd = m_fd] { SafeFile::startWriteback(fd); });
}

void NewDatabaseFile::discard()
{
    if (m_writeback.valid())
        m_writeback.wait();
    m_db.close();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

void NewDatabaseFile::commit(const std::function<void()> &pulse)
{
    // Everything is on disk before the file takes the final name.
    m_db.exec(QStringLiteral("PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL"));
    if (m_writeback.valid())
        waitWhilePulsing(m_writeback, pulse);
    m_db.close();
    applyFinalPermissions();
    const QByteArray temp = QFile::encodeName(m_tempPath);
    const int error = SafeFile::syncFile(m_fd, pulse);
    ::close(m_fd);
    m_fd = -1;
    if (error != 0)
        throw FileError(error, SafeFile::writeFailure(m_finalPath, error));
    // A symbolic link keeps pointing at the database it named, which is what is replaced.
    if (::rename(temp.constData(), QFile::encodeName(m_writePath).constData()) != 0) {
        const int error = errno;
        throw FileError(error, SafeFile::writeFailure(m_finalPath, error));
    }
    SafeFile::syncFolder(Paths::folderOf(m_writePath));
    m_committed = true;
}
