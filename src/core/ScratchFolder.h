#pragma once

#include "core/SafeFile.h"

#include <QString>
#include <QStringList>

// A private folder for one run's temporary files: "kvistbo-<pid>-XXXXXX" in the system's
// temporary folder, removed with this object. It keeps an owner lock for as long as it lives, so
// the folders of killed runs can be told from those of live ones; making a new one first removes
// those a killed run left (large imports of every catalogue it compared).
class ScratchFolder
{
public:
    // Throws FileError with a Swedish text when no folder can be made.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const QString &path() const { return m_path; }
    QString filePath(const QString &name) const;

    // Removes the scratch folders in `parent` whose run is gone: their owner lock is free, or,
    // killed before it was taken, the process their name gives has ended. Folders of earlier
    // versions (no owner, no process id) go once they have not changed for a day. A live run's
    // folder stays. Returns the folders removed.
    static QStringList removeAbandoned(const QString &parent);

    // The names scratch folders start with.
    static QString namePrefix();

private:
    QString m_path;
    SafeFile::FolderOwner m_owner;
};
