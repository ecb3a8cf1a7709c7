#include "app/CatalogueCommands.h"

#include "app/CommandLine.h"
#include "compare/CatalogueComparison.h"
#include "compare/ComparisonReport.h"
#include "compare/GitFieldDescriptions.h"
#include "compare/ThreeWayMerge.h"
#include "core/AppError.h"

#include <QTextStream>

#include <new>

namespace {

constexpr int kError = 2;

// Runs a command; a failure is told on stderr and gives exit code 2.
template <typename Work> int guarded(Work work)
{
    QTextStream err(stderr);
    try {
        return work();
    } catch (const AppError &e) {
        err << "kvistbo: " << e.description() << Qt::endl;
    } catch (const std::bad_alloc &) {
        err << "kvistbo: katalogerna är för stora för minnet." << Qt::endl;
    } catch (const std::exception &e) {
        err << "kvistbo: " << QString::fromLocal8Bit(e.what()) << Qt::endl;
    }
    return kError;
}

QString quoted(const QString &value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}

// Called only once OUT was written: every line says what is in it.
void printResult(const MergeResult &result, const QString &outputPath, QTextStream &out)
{
    for (const MergeConflict &c : result.conflicts) {
        out << "KONFLIKT grupp " << c.group;
        if (!c.label.isEmpty())
            out << ", " << c.label << " (" << c.key << ")";
        else if (!c.type.isEmpty() || !c.key.isEmpty())
            out << ", typ " << c.type << " (" << c.key << ")";
        out << ", fält " << c.field << ": bas " << quoted(c.base) << ", vår " << quoted(c.ours)
            << ", deras " << quoted(c.theirs) << "\n";
    }
    if (!result.losses.isEmpty()) {
        out << "Skrevs med --allow-lossy; värden som ändrades när de skrevs:\n";
        for (const QString &line : TdsExport::describeLosses(result.losses))
            out << "  " << line << "\n";
    }
    if (result.conflicts.isEmpty())
        out << "Sammanfogat utan konflikter till " << outputPath << " (" << result.takenFromTheirs
            << " ändringar från deras sida).\n";
    else
        out << result.conflicts.size() << " konflikter; " << outputPath << " har vår sida för dem ("
            << result.takenFromTheirs << " ändringar från deras sida).\n";
}

} // namespace

namespace CatalogueCommands {

int diff(const CommandLine &commandLine, QTextStream &out, Prompter &prompter)
{
    return guarded([&] {
        CatalogueComparison comparison(prompter);
        if (!commandLine.keyFields.isEmpty())
            comparison.setKeyFields(commandLine.keyFields);
        const QString &a = commandLine.catalogues.at(0);
        const QString &b = commandLine.catalogues.at(1);
        GitFieldDescriptions git(commandLine.gitPath, commandLine.tdxPath, prompter);
        if (commandLine.gitPath.isEmpty())
            comparison.setTdxPath(commandLine.tdxPath);
        else
            comparison.setTdxPaths(git.tdxFor(a, GitFieldDescriptions::Side::Old),
                                   git.tdxFor(b, GitFieldDescriptions::Side::New));
        const CatalogueDifferences d = comparison.compare(a, b);
        if (commandLine.format == QLatin1String("tsv"))
            out << ComparisonReport::tsv(d);
        else if (commandLine.format == QLatin1String("json"))
            out << QString::fromUtf8(ComparisonReport::json(d));
        else
            out << ComparisonReport::text(d, a, b);
        out.flush();
        return d.isEmpty() ? 0 : 1;
    });
}

int merge(const CommandLine &commandLine, QTextStream &out, Prompter &prompter)
{
    return guarded([&] {
        ThreeWayMerge merge(prompter);
        merge.setKeyFields(commandLine.keyFields);
        merge.setLossPolicy(commandLine.allowLossy ? TdsExport::LossPolicy::Allow
                                                   : TdsExport::LossPolicy::Refuse);
        const QStringList &c = commandLine.catalogues;
        GitFieldDescriptions git(commandLine.gitPath, commandLine.tdxPath, prompter);
        using Side = GitFieldDescriptions::Side;
        if (commandLine.gitPath.isEmpty())
            merge.setTdxPath(commandLine.tdxPath);
        else
            merge.setTdxPaths(git.tdxFor(c.at(0), Side::Base), git.tdxFor(c.at(1), Side::Ours),
                              git.tdxFor(c.at(2), Side::Theirs));
        const MergeResult result = merge.run(c.at(0), c.at(1), c.at(2), commandLine.outputPath);
        printResult(result, commandLine.outputPath, out);
        out.flush();
        return result.conflicts.isEmpty() ? 0 : 1;
    });
}

} // namespace CatalogueCommands
