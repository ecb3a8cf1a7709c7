#include "compare/GitFieldDescriptions.h"

#include "compare/CatalogueSource.h"
#include "core/AppError.h"
#include "core/Paths.h"
#include "core/ScratchFolder.h"
#include "db/FieldList.h"
#include "db/TdsImport.h"
#include "db/TdxFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

bool isObjectId(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9a-f]{40}|[0-9a-f]{64})$"));
    return hex.match(text).hasMatch();
}

bool isNullId(QStringView id)
{
    return id.count(QLatin1Char('0')) == id.size();
}

QString sideName(GitFieldDescriptions::Side side)
{
    using Side = GitFieldDescriptions::Side;
    switch (side) {
    case Side::Old:
        return QStringLiteral("den gamla versionen");
    case Side::New:
        return QStringLiteral("den nya versionen");
    case Side::Base:
        return QStringLiteral("basversionen");
    case Side::Ours:
        return QStringLiteral("vår version");
    case Side::Theirs:
        return QStringLiteral("deras version");
    }
    return {};
}

QString fileStem(GitFieldDescriptions::Side side)
{
    using Side = GitFieldDescriptions::Side;
    switch (side) {
    case Side::Old:
        return QStringLiteral("gammal");
    case Side::New:
        return QStringLiteral("ny");
    case Side::Base:
        return QStringLiteral("bas");
    case Side::Ours:
        return QStringLiteral("var");
    case Side::Theirs:
        return QStringLiteral("deras");
    }
    return {};
}

bool isMerge(GitFieldDescriptions::Side side)
{
    using Side = GitFieldDescriptions::Side;
    return side == Side::Base || side == Side::Ours || side == Side::Theirs;
}

bool isDatabase(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) &&
           file.read(16) == QByteArrayLiteral("SQLite format 3\0");
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

GitFieldDescriptions::GitFieldDescriptions(const QString &gitPath, const QString &givenTdx,
                                           Prompter &prompter)
    : m_gitPath(gitPath), m_givenTdx(givenTdx), m_prompter(prompter)
{
}

GitFieldDescriptions::~GitFieldDescriptions() = default;

// Git as a child process with its arguments as they are (no shell), its error output dropped,
// and bounded in time.
QByteArray GitFieldDescriptions::git(const QStringList &arguments, bool *succeeded)
{
    *succeeded = false;
    if (m_program.isEmpty())
        m_program = QStandardPaths::findExecutable(QStringLiteral("git"));
    if (m_program.isEmpty())
        throw AppError(ErrorNumber::FileNotFound,
                       QStringLiteral("git hittades inte; --git-path behöver git för att hitta "
                                      "fältbeskrivningen för %1.")
                           .arg(m_gitPath));
    QProcess process;
    process.setProgram(m_program);
    // Paths are names, never patterns: a catalogue may be called "[ny]*.tds".
    process.setArguments(QStringList{QStringLiteral("--literal-pathspecs")} + arguments);
    if (!m_top.isEmpty())
        process.setWorkingDirectory(m_top);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(m_timeout))
        throw AppError(ErrorNumber::FileNotFound,
                       QStringLiteral("git kunde inte startas: %1").arg(process.errorString()));
    // Qt keeps what git writes meanwhile, so a long answer cannot block it.
    if (!process.waitForFinished(m_timeout)) {
        process.kill();
        process.waitForFinished();
        throw AppError(ErrorNumber::Unexpected,
                       QStringLiteral("git svarade inte inom %1 sekunder (git %2); "
                                      "fältbeskrivningen för %3 kunde inte hämtas.")
                           .arg(m_timeout / 1000)
                           .arg(arguments.first(), m_gitPath));
    }
    const QByteArray out = process.readAllStandardOutput();
    *succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return out;
}

// Git runs drivers at the top of the work tree with paths relative to it; the catalogue's path is
// made relative to the top the same way when given absolute.
void GitFieldDescriptions::locateRepository()
{
    QString start = QDir::currentPath();
    QString absolute;
    if (QDir::isAbsolutePath(m_gitPath)) {
        // The nearest folder that exists (a deleted catalogue's may not), with links resolved
        // as git resolves them.
        QString folder = QFileInfo(m_gitPath).absolutePath();
        while (!QFileInfo(folder).isDir() && !QDir(folder).isRoot())
            folder = QFileInfo(folder).absolutePath();
        start = canonical(folder);
        absolute = QDir(start).filePath(QDir(folder).relativeFilePath(m_gitPath));
    }
    m_located = true;
    bool ok = false;
    const QString saved = m_top;
    m_top = start;
    m_gitDir = QString::fromLocal8Bit(
                   git({QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir")}, &ok))
                   .trimmed();
    if (!ok) {
        m_gitDir.clear();
        m_top = saved;
        return;
    }
    const QString top =
        QString::fromLocal8Bit(
            git({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, &ok))
            .trimmed();
    // A bare repository has no work tree; git still answers from the folder it was started in.
    m_top = ok ? top : start;
    if (ok && !absolute.isEmpty())
        m_gitPath = QDir(canonical(top)).relativeFilePath(absolute);
}

bool GitFieldDescriptions::isWorkTreeFile(const QString &sidePath) const
{
    if (m_top.isEmpty() || m_gitDir.isEmpty())
        return false;
    const QString side = canonical(sidePath);
    return !side.isEmpty() && side == canonical(QDir(m_top).filePath(m_gitPath));
}

// The id git gives the side's content at the catalogue's path (after the path's clean filters,
// as for a work-tree file) and as it stands (git's temporary copies of blobs), when different.
QStringList GitFieldDescriptions::blobIdsOf(const QString &sidePath)
{
    const QString file = QFileInfo(sidePath).absoluteFilePath();
    QStringList ids;
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("hash-object"), QStringLiteral("--path=") + m_gitPath, file},
          QStringList{QStringLiteral("hash-object"), QStringLiteral("--no-filters"), file}}) {
        bool ok = false;
        const QString id = QString::fromLatin1(git(arguments, &ok)).trimmed();
        if (ok && isObjectId(id) && !ids.contains(id))
            ids << id;
    }
    return ids;
}

// Every commit whose catalogue at the path is a given blob, newest first, with the ids of
// the heads a merge, cherry-pick, revert or rebase is bringing in (not all are under refs/).
const QHash<QString, QStringList> &GitFieldDescriptions::history()
{
    if (m_history)
        return *m_history;
    m_history.emplace();
    QStringList arguments{QStringLiteral("log"),         QStringLiteral("--all"),
                          QStringLiteral("-m"),          QStringLiteral("--no-renames"),
                          QStringLiteral("--format=%H"), QStringLiteral("--raw"),
                          QStringLiteral("--no-abbrev")};
    const QStringList heads = headsBeingMerged();
    const QStringList path{QStringLiteral("--"), m_gitPath};
    bool ok = false;
    QByteArray out = git(arguments + heads + path, &ok);
    if (!ok && !heads.isEmpty()) // a head left behind that no longer exists
        out = git(arguments + path, &ok);
    if (!ok)
        return *m_history;
    QString commit;
    for (const QByteArray &bytes : out.split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (isObjectId(line)) {
            commit = line;
        } else if (line.startsWith(QLatin1Char(':')) && !commit.isEmpty()) {
            // ":100644 100644 <old> <new> M\tpath": the commit holds <new> at the path.
            const QStringList fields =
                line.section(QLatin1Char('\t'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() < 4 || !isObjectId(fields.at(3)) || isNullId(fields.at(3)))
                continue;
            QStringList &commits = (*m_history)[fields.at(3)];
            if (!commits.contains(commit))
                commits << commit;
        }
    }
    return *m_history;
}

QStringList GitFieldDescriptions::headsBeingMerged() const
{
    QStringList heads;
    const auto add = [&heads](const QString &id) {
        if (isObjectId(id) && !heads.contains(id))
            heads << id;
    };
    for (const char *name : {"MERGE_HEAD", "CHERRY_PICK_HEAD", "REVERT_HEAD", "REBASE_HEAD"}) {
        QFile file(QDir(m_gitDir).filePath(QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.read(64 * 1024).split('\n'))
            add(QString::fromLatin1(line).trimmed());
    }
    // git merge names the commits it merges to the drivers as GITHEAD_<id>.
    const QStringList variables = QProcessEnvironment::systemEnvironment().keys();
    for (const QString &variable : variables) {
        if (variable.startsWith(QLatin1String("GITHEAD_")))
            add(variable.mid(8).toLower());
    }
    return heads;
}

// The revisions (for `git cat-file`) whose catalogue at the path is one of the blobs: the
// index and its stages first, then history.
QStringList GitFieldDescriptions::revisionsHolding(const QStringList &blobIds)
{
    QStringList revisions;
    if (blobIds.isEmpty())
        return revisions;
    bool ok = false;
    const QByteArray index = git(
        {QStringLiteral("ls-files"), QStringLiteral("-s"), QStringLiteral("--"), m_gitPath}, &ok);
    if (ok) {
        // "<mode> <id> <stage>\t<path>"
        for (const QByteArray &bytes : index.split('\n')) {
            const QStringList fields = QString::fromUtf8(bytes)
                                           .section(QLatin1Char('\t'), 0, 0)
                                           .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() == 3 && blobIds.contains(fields.at(1)))
                revisions << QLatin1Char(':') + fields.at(2) + QLatin1Char(':');
        }
    }
    for (const QString &id : blobIds) {
        for (const QString &commit : history().value(id))
            revisions << commit + QLatin1Char(':');
    }
    return revisions;
}

// The .tdx beside the catalogue in `revision` ("<commit>:" or ":<stage>:"), copied into a
// temporary file; nothing when that revision has none.
std::optional<QString> GitFieldDescriptions::takeTdx(const QString &revision, Side side)
{
    const QString tdx = Paths::tdxPathFor(m_gitPath);
    QStringList names{tdx};
    const QString upper = tdx.left(tdx.size() - 4) + QStringLiteral(".TDX");
    if (upper != tdx)
        names << upper;
    for (const QString &name : names) {
        bool ok = false;
        const QByteArray text =
            git({QStringLiteral("cat-file"), QStringLiteral("blob"), revision + name}, &ok);
        if (!ok)
            continue;
        if (!m_temp) {
            m_temp = std::make_unique<ScratchFolder>();
        }
        const QString path = m_temp->filePath(fileStem(side) + QStringLiteral(".tdx"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(text) != text.size() || !file.flush())
            throw AppError(ErrorNumber::PermissionDenied,
                           QStringLiteral("Fältbeskrivningen %1 kunde inte skrivas till %2: %3")
                               .arg(name, path, file.errorString()));
        return path;
    }
    return std::nullopt;
}

// No revision holds the side: the given .tdx is used only when every line of the side fits it,
// since a longer line means another layout and would come out garbled.
QString GitFieldDescriptions::fallbackFor(const QString &sidePath, Side side)
{
    const QString fallback =
        m_givenTdx.isEmpty()
            ? describingTdx(QDir(m_top.isEmpty() ? QDir::currentPath() : m_top).filePath(m_gitPath),
                            {})
            : describingTdx(sidePath, m_givenTdx);
    const QString tdxName = Paths::tdxPathFor(m_gitPath);
    const QString advice =
        isMerge(side)
            ? QStringLiteral("sammanfoga och checka in %1 först och kör sedan sammanfogningen "
                             "igen.")
                  .arg(tdxName)
            : QStringLiteral("checka in %1 tillsammans med %2 och jämför sedan igen.")
                  .arg(tdxName, m_gitPath);
    const QString notFound = QStringLiteral("Fältbeskrivningen för %1 i %2 kunde inte hittas i git")
                                 .arg(m_gitPath, sideName(side));
    if (!QFileInfo(fallback).isFile())
        throw AppError(ErrorNumber::FileNotFound,
                       QStringLiteral("%1, och %2 finns inte; %3").arg(notFound, fallback, advice));
    QFile file(fallback);
    FieldList fields;
    if (!file.open(QIODevice::ReadOnly) ||
        parseTdx(file.read(kMaxTdxSize + 1), fallback, fields, m_prompter) <= 0)
        throw AppError(ErrorNumber::BadFileFormat,
                       QStringLiteral("Fältbeskrivningen %1 är felaktig.").arg(fallback));
    const qsizetype record = recordLength(fields);
    if (const auto longLine = TdsImport::firstLongLine(sidePath, record))
        throw AppError(ErrorNumber::BadFileFormat,
                       QStringLiteral("%1, och %2 passar inte: rad %3 är %4 tecken lång men "
                                      "posten %5 tecken; %6")
                           .arg(notFound, fallback)
                           .arg(longLine->line)
                           .arg(longLine->length)
                           .arg(record)
                           .arg(advice));
    return fallback;
}

QString GitFieldDescriptions::tdxFor(const QString &sidePath, Side side)
{
    if (CatalogueSource::isNoFile(sidePath) || !QFileInfo(sidePath).isFile() ||
        isDatabase(sidePath))
        return {};
    if (!m_located)
        locateRepository();
    if (isWorkTreeFile(sidePath)) {
        const QString beside =
            Paths::siblingOnDisk(Paths::tdxPathFor(QDir(m_top).filePath(m_gitPath)));
        if (QFileInfo(beside).isFile())
            return beside;
    }
    if (!m_gitDir.isEmpty()) {
        for (const QString &revision : revisionsHolding(blobIdsOf(sidePath))) {
            if (const auto tdx = takeTdx(revision, side))
                return *tdx;
        }
    }
    return fallbackFor(sidePath, side);
}
