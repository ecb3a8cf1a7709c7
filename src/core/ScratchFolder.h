#pragma once

#include "core/SafeFile.h"

#include <QString>
#include <QStringList>

// A private folder for one run's temporary files: "kvistbo-XXXXXX" in the system's temporary
// folder, removed with this object. It keeps an owner lock for as long as it lives, so the
// folders of killed runs can be told from those of live ones; making a new one first removes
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

    // Removes the scratch folders in `parent` whose run is gone, and those without an owner that
    // have not changed for a day (left by an earlier version, or by a run killed while making
    // its folder); a live run's folder stays. Returns the folders removed.
    static QStringList removeAbandoned(const QString &parent);

    // The names scratch folders start with.
    static QString namePrefix();

private:
    QString m_path;
    SafeFile::FolderOwner m_owner;
};
