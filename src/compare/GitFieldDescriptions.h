#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Prompter;
class ScratchFolder;

// Under git, the field description each side of a diff or merge was written with. Git hands its
// drivers temporary copies of a .tds only, and one .tdx for every side garbles each side whose
// own .tdx differs. So each side's .tdx is taken from the revision that holds the side's
// content: the work-tree file uses the .tdx beside it; any other side is found by its blob id at
// the catalogue's path in the index and in history, and that revision's .tdx is copied into a
// temporary file that lives as long as this object.
class GitFieldDescriptions
{
public:
    enum class Side { Old, New, Base, Ours, Theirs };

    // `gitPath`: the catalogue's path in the repository as git gives it to drivers (relative to
    // the top of the work tree; an absolute path works too). `givenTdx`: the .tdx for a side git
    // holds no description of (a .tds path means the .tdx beside it); empty: the .tdx beside the
    // catalogue in the work tree.
    GitFieldDescriptions(const QString &gitPath, const QString &givenTdx, Prompter &prompter);
    ~GitFieldDescriptions();
    GitFieldDescriptions(const GitFieldDescriptions &) = delete;
    GitFieldDescriptions &operator=(const GitFieldDescriptions &) = delete;

    // How long one git command may run before it is stopped and the command fails.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

    // The .tdx to read `sidePath` with; empty for a side that needs none (/dev/null, a .tdb, a
    // missing file, which the reader reports). When git holds none for it, the given .tdx, but
    // only if every line of the side fits it. Throws AppError with a Swedish text saying how
    // to go on.
    QString tdxFor(const QString &sidePath, Side side);

private:
    QByteArray git(const QStringList &arguments, bool *succeeded);
    void locateRepository();
    bool isWorkTreeFile(const QString &sidePath) const;
    QStringList blobIdsOf(const QString &sidePath);
    QStringList revisionsHolding(const QStringList &blobIds);
    const QHash<QString, QStringList> &history();
    QStringList headsBeingMerged() const;
    std::optional<QString> takeTdx(const QString &revision, Side side);
    QString fallbackFor(const QString &sidePath, Side side);

    QString m_gitPath; // relative to m_top once the repository is found
    QString m_givenTdx;
    Prompter &m_prompter;
    QString m_program;
    QString m_top;    // the work tree's top folder; empty without one
    QString m_gitDir; // empty outside a repository
    bool m_located = false;
    int m_timeout = 60000;
    std::optional<QHash<QString, QStringList>> m_history; // blob id -> commits, newest first
    std::unique_ptr<ScratchFolder> m_temp;
};
