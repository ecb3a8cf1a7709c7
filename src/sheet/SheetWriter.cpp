#include "sheet/SheetWriter.h"

#include "sheet/CsvWriter.h"
#include "sheet/XlsxWriter.h"

#include <QRegularExpression>

bool isXlsxPath(const QString &path)
{
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

std::unique_ptr<SheetWriter> makeSheetWriter(const QString &path, CsvSeparator separator)
{
    if (isXlsxPath(path))
        return std::make_unique<XlsxWriter>(path);
    return std::make_unique<CsvWriter>(path, separator);
}

QString sheetPathFor(const QString &path, const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(xlsx|csv)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString ending;
    if (const QRegularExpressionMatch match = pattern.match(filter); match.hasMatch())
        ending = QLatin1Char('.') + match.captured(1).toLower();
    else if (isXlsxPath(path) || path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return path;
    else
        ending = QStringLiteral(".xlsx");
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}
