#include "app/MainWindow.h"
#include "browse/GridRules.h"
#include "dialogs/ListUpdateDialog.h"
#include "dialogs/SheetExportDialog.h"
#include "sheet/ChangePreviewModel.h"
#include "sheet/CsvReader.h"
#include "sheet/XlsxReader.h"
#include "sheet/XlsxWriter.h"
#include "support/CatalogueFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"
#include "ui/ChangePreviewView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

// The spreadsheet commands in the window. "Uppdatera från lista...": a supplier's list read,
// previewed and taken into the shown group (or, field values only, into the whole catalogue) as
// one undo step; bad lists are refused before anything changes. "Exportera till kalkylblad...":
// what the options dialog chose reaches the file.
class TestSheetCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void previewTakeUndoRedo();
    void removalsTakeATickOfTheirOwn_data();
    void removalsTakeATickOfTheirOwn();
    void typedFieldNameMapsTheColumn();
    void ticksSurviveAnotherMapping();
    void anotherSheetOfAWorkbook();
    void badListsChangeNothing_data();
    void badListsChangeNothing();
    void overviewUpdatesFieldsAcrossGroups();
    void exportFollowsTheChoices_data();
    void exportFollowsTheChoices();
    void exportWritesTheChosenType_data();
    void exportWritesTheChosenType();
    void exportNeverWritesOverTheCatalogue_data();
    void exportNeverWritesOverTheCatalogue();

private:
    static QString line(const QString &block, const QString &type, const QString &articleNumber,
                        const QString &designation, const QString &manufacturer,
                        const QString &price);
    QString writeList(const QString &name, const QByteArray &bytes) const;
    ListUpdateDialog *runCommand(const QString &listPath);
    QString cell(int row, const QString &field) const;

    QTemporaryDir m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

QString TestSheetCommands::line(const QString &block, const QString &type,
                                const QString &articleNumber, const QString &designation,
                                const QString &manufacturer, const QString &price)
{
    return TestFiles::record({{block, 8},
                              {type, 3},
                              {designation, 20},
                              {articleNumber, 10},
                              {manufacturer, 12},
                              {price, 8}});
}

void TestSheetCommands::initTestCase()
{
    TestFiles::isolateSettings(m_settings.path());
}

void TestSheetCommands::init()
{
    TestFiles::clearUserSettings();
    m_dir = std::make_unique<QTemporaryDir>();
    const QString tds = m_dir->filePath(QStringLiteral("lista.tds"));
    TestFiles::write(tds,
                     TestFiles::crlf({line("ABCDI010", "-", "", "Kontaktorer", "", ""),
                                      line("ABCDI010", "1", "A1", "Kontaktor", "Nordel", "10,00"),
                                      line("ABCDI010", "2", "A2", "Relä", "Nordel", "5,00"),
                                      line("ABCDI010", "3", "A3", "Säkring", "Åkerby", "2,50"),
                                      line("ABCDI020", "-", "", "Reläer; små", "", ""),
                                      line("ABCDI020", "1", "R1", "Relä \"mini\"", "", "1,5")}));
    TestFiles::write(
        m_dir->filePath(QStringLiteral("lista.tdx")),
        TestFiles::crlf({QStringLiteral("BL_NAME,Blocknamn,8"), QStringLiteral("TYP,Typ,3"),
                         QStringLiteral("BENÄMNING,Benämning,20"),
                         QStringLiteral("ARTNR,Artikelnummer,10"),
                         QStringLiteral("FABRIKAT,Fabrikat,12"), QStringLiteral("PRIS,Pris,8")}));
    const QString tdb = CatalogueFixture::importTds(tds);
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_window = std::make_unique<MainWindow>(*m_prompter);
    m_window->show();
    QVERIFY(m_window->OpenMDB(tdb));
    QVERIFY(m_window->session().show(ArticleSelection::fromTreeKey(QStringLiteral("!ABCDI010"))));
}

void TestSheetCommands::cleanup()
{
    m_window.reset();
}

QString TestSheetCommands::writeList(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_dir->filePath(name);
    TestFiles::write(path, bytes);
    return path;
}

ListUpdateDialog *TestSheetCommands::runCommand(const QString &listPath)
{
    m_prompter->openFiles.enqueue({listPath});
    m_window->dispatch(CommandId::UpdateFromList);
    return m_window->findChild<ListUpdateDialog *>(QStringLiteral("frmListUpdate"));
}

QString TestSheetCommands::cell(int row, const QString &field) const
{
    const ArticleGrid &grid = m_window->grid();
    return grid.text(row, grid.GetColumn(field));
}

void TestSheetCommands::previewTakeUndoRedo()
{
    const QString list = writeList(QStringLiteral("pris.csv"),
                                   "Art.nr;Fabrikat;Pris\r\nA1;Nordel;12,00\r\nA2;Nordel;5,00\r\n"
                                   "X9;Nordel;1,00\r\n");
    QPointer<ListUpdateDialog> dialog = runCommand(list);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->mapping(), QStringList({"ARTNR", "FABRIKAT", "PRIS"}));
    QCOMPARE(dialog->keyFields(), QStringList({"FABRIKAT", "ARTNR"}));
    QVERIFY(!dialog->sheetChoice()->isVisible());

    const ChangePreviewModel *model = dialog->preview()->model();
    QCOMPARE(model->count(ProposalKind::Changed), 1);
    QCOMPARE(model->count(ProposalKind::NoArticle), 1);
    QCOMPARE(model->count(ProposalKind::NotInList), 1);
    QCOMPARE(model->chosenCount(), 1);
    QCOMPARE(dialog->preview()->kindFilter(ProposalKind::Changed)->text(),
             QStringLiteral("Ändrad (1)"));

    const int rows = m_window->grid().rows();
    QTest::mouseClick(dialog->preview()->takeButton(), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QCOMPARE(cell(2, "PRIS"), QStringLiteral("12,00"));
    QCOMPARE(cell(3, "PRIS"), QStringLiteral("5,00"));
    QCOMPARE(m_window->grid().rows(), rows); // nothing added or removed unless ticked
    QVERIFY(m_window->session().isEdited());

    m_window->dispatch(CommandId::Undo);
    QCOMPARE(cell(2, "PRIS"), QStringLiteral("10,00"));
    QVERIFY(!m_window->gridController().history().stack().canUndo());
    m_window->dispatch(CommandId::Redo);
    QCOMPARE(cell(2, "PRIS"), QStringLiteral("12,00"));
    QVERIFY(m_window->session().isEdited());
}

void TestSheetCommands::removalsTakeATickOfTheirOwn_data()
{
    QTest::addColumn<bool>("tickRemoval");
    QTest::addColumn<bool>("answer"); // to the question before removing
    QTest::addColumn<int>("removed");

    QTest::newRow("choose all leaves the missing article") << false << false << 0;
    QTest::newRow("ticked removal, answered Nej") << true << false << 0;
    QTest::newRow("ticked removal, answered Ja") << true << true << 1;
}

void TestSheetCommands::removalsTakeATickOfTheirOwn()
{
    QFETCH(bool, tickRemoval);
    QFETCH(bool, answer);
    QFETCH(int, removed);

    // A3 is not in the list; X9 is no article.
    const QString list = writeList(QStringLiteral("pris.csv"),
                                   "Art.nr;Fabrikat;Pris\r\nA1;Nordel;12,00\r\nA2;Nordel;5,00\r\n"
                                   "X9;Nordel;1,00\r\n");
    QPointer<ListUpdateDialog> dialog = runCommand(list);
    QVERIFY(dialog);
    ChangePreviewModel *model = dialog->preview()->model();
    QPushButton *take = dialog->preview()->takeButton();
    QTest::mouseClick(dialog->preview()->findChild<QPushButton *>("cmdChooseAll"), Qt::LeftButton);
    QCOMPARE(model->chosenCount(), 2);
    QCOMPARE(take->text(), QStringLiteral("&Ta in markerade (2 ändras)"));
    if (tickRemoval) {
        int row = 0;
        while (model->proposals().at(model->proposalAt(model->index(row, 0))).kind !=
               ProposalKind::NotInList)
            ++row;
        QVERIFY(model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(take->text(), QStringLiteral("&Ta in markerade (2 ändras, 1 tas bort)"));
    }
    m_prompter->answers.enqueue(answer);
    const int rows = m_window->grid().rows();
    QTest::mouseClick(take, Qt::LeftButton);
    QCOMPARE(m_prompter->shown.size(), tickRemoval ? 1 : 0);
    if (tickRemoval) {
        QVERIFY(m_prompter->lastText().contains("A3"));
        if (!answer) {
            // Nej takes nothing at all: the dialog stays with the ticks as they were.
            QVERIFY(dialog);
            QCOMPARE(cell(2, "PRIS"), QStringLiteral("10,00"));
            QCOMPARE(m_window->grid().rows(), rows);
            return;
        }
    }
    QTRY_VERIFY(!dialog);
    QCOMPARE(cell(2, "PRIS"), QStringLiteral("12,00"));
    QCOMPARE(m_window->grid().rows(), rows + 1 - removed); // X9 added
    bool a3 = false;
    for (int r = 1; r < m_window->grid().rows(); ++r)
        a3 = a3 || cell(r, "ARTNR") == QStringLiteral("A3");
    QCOMPARE(a3, removed == 0);
}

void TestSheetCommands::typedFieldNameMapsTheColumn()
{
    // A heading the table does not know is mapped by typing the field's name or description.
    QPointer<ListUpdateDialog> dialog =
        runCommand(writeList(QStringLiteral("lev.csv"), "Artnr;Netto\r\nA3;3,10\r\n"));
    QVERIFY(dialog);
    QCOMPARE(dialog->mapping(), QStringList({"ARTNR", ""}));
    QCOMPARE(dialog->keyFields(), QStringList({"ARTNR"}));
    QCOMPARE(dialog->preview()->model()->count(ProposalKind::Changed), 0);

    QComboBox *price = dialog->fieldChoice(1);
    price->lineEdit()->setText(QStringLiteral("pris"));
    emit price->lineEdit()->editingFinished();
    QCOMPARE(dialog->mapping(), QStringList({"ARTNR", "PRIS"}));
    QCOMPARE(dialog->preview()->model()->count(ProposalKind::Changed), 1);

    // Keyed by maker as well, the list has no column for it.
    dialog->keyChoice()->setCurrentIndex(0);
    emit dialog->keyChoice()->activated(0);
    QVERIFY(dialog->problem().contains(QStringLiteral("FABRIKAT")));
    QVERIFY(!dialog->preview()->takeButton()->isEnabled());
    dialog->reject();
    QVERIFY(!m_window->session().isEdited());
}

void TestSheetCommands::ticksSurviveAnotherMapping()
{
    QPointer<ListUpdateDialog> dialog = runCommand(writeList(
        QStringLiteral("lev.csv"), "Artnr;Pris;Text\r\nA1;12,00;Kontaktor X\r\nA2;6,00;Relä\r\n"));
    QVERIFY(dialog);
    QCOMPARE(dialog->mapping(), QStringList({"ARTNR", "PRIS", ""}));
    ChangePreviewModel *model = dialog->preview()->model();
    QCOMPARE(model->count(ProposalKind::Changed), 2);
    const auto proposalOf = [&](const QString &label) -> const Proposal & {
        for (const Proposal &p : model->proposals()) {
            if (p.label == label)
                return p;
        }
        qFatal("no proposal");
    };
    const QModelIndex a2 = model->index(1, ChangePreviewModel::ArticleColumn);
    QCOMPARE(model->data(a2).toString(), QStringLiteral("A2"));
    QVERIFY(model->setData(a2, Qt::Unchecked, Qt::CheckStateRole));

    // The third column mapped by hand: the untick stays, the new field comes ticked.
    QComboBox *text = dialog->fieldChoice(2);
    text->lineEdit()->setText(QStringLiteral("benämning"));
    emit text->lineEdit()->editingFinished();
    QCOMPARE(dialog->mapping(), QStringList({"ARTNR", "PRIS", "BENÄMNING"}));
    QVERIFY(!proposalOf("A2").chosen);
    QVERIFY(proposalOf("A1").chosen);
    QCOMPARE(proposalOf("A1").fields.size(), 2);
    QVERIFY(proposalOf("A1").fields.at(1).chosen);
    QCOMPARE(model->chosenCount(), 1);
    dialog->reject();
}

void TestSheetCommands::anotherSheetOfAWorkbook()
{
    const QString path = m_dir->filePath(QStringLiteral("lev.xlsx"));
    {
        XlsxWriter writer(path);
        const QList<SheetColumn> columns{{QStringLiteral("Artnr"), 10},
                                         {QStringLiteral("Pris"), 8}};
        writer.beginSheet(QStringLiteral("Gammal"), columns);
        writer.addRow({QStringLiteral("A1"), QStringLiteral("11,00")});
        writer.beginSheet(QStringLiteral("Ny"), columns);
        writer.addRow({QStringLiteral("A2"), QStringLiteral("6,00")});
        writer.addRow({QStringLiteral("A3"), QStringLiteral("3,00")});
        writer.finish();
    }
    QPointer<ListUpdateDialog> dialog = runCommand(path);
    QVERIFY(dialog);
    QComboBox *sheets = dialog->sheetChoice();
    QVERIFY(sheets->isVisibleTo(dialog));
    QCOMPARE(sheets->count(), 2);
    const ChangePreviewModel *model = dialog->preview()->model();
    QCOMPARE(model->count(ProposalKind::Changed), 1);
    QCOMPARE(model->proposals().first().label, QStringLiteral("A1"));

    sheets->setCurrentIndex(1);
    emit sheets->activated(1);
    QCOMPARE(model->count(ProposalKind::Changed), 2);
    QCOMPARE(model->proposals().first().label, QStringLiteral("A2"));
    dialog->reject();
}

void TestSheetCommands::badListsChangeNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");

    QTest::newRow("not a spreadsheet")
        << "bild.csv" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20)
        << "inte ett kalkylblad";
    QTest::newRow("damaged workbook")
        << "trasig.xlsx" << QByteArray("PK\x03\x04\x14\0\0\0\x08\0garbage", 17) << "skadad";
    QTest::newRow("protected workbook")
        << "skyddad.xlsx"
        << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')
        << "lösenordsskyddad";
    QTest::newRow("ragged csv") << "ojamn.csv" << QByteArray("Artnr;Pris\r\nA1;1;2\r\n") << "Rad 2";
    QTest::newRow("no key column")
        << "namn.csv" << QByteArray("Namn;Pris\r\nKontaktor;1\r\n") << "nyckel";
}

void TestSheetCommands::badListsChangeNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    QVERIFY(!runCommand(writeList(name, bytes)));
    QVERIFY2(m_prompter->lastText().contains(said), qPrintable(m_prompter->lastText()));
    QCOMPARE(cell(2, "PRIS"), QStringLiteral("10,00"));
    QVERIFY(!m_window->session().isEdited());
}

void TestSheetCommands::overviewUpdatesFieldsAcrossGroups()
{
    // A supplier's prices for articles of two groups, and one article the catalogue lacks.
    QVERIFY(m_window->session().show(ArticleSelection::root()));
    QPointer<ListUpdateDialog> dialog = runCommand(
        writeList(QStringLiteral("pris.csv"), "Artnr;Pris\r\nA1;12,00\r\nR1;1,75\r\nX9;1,00\r\n"));
    QVERIFY(dialog);
    ChangePreviewModel *model = dialog->preview()->model();
    QCOMPARE(model->count(ProposalKind::Changed), 2);
    // The catalogue's other articles are not missing from a supplier's list, and a new article
    // waits for its group.
    QCOMPARE(model->count(ProposalKind::NotInList), 0);
    QCOMPARE(model->count(ProposalKind::NoArticle), 1);
    const QModelIndex newArticle = model->index(2, ChangePreviewModel::ArticleColumn);
    QCOMPARE(model->data(newArticle).toString(), QStringLiteral("X9"));
    QVERIFY(!(model->flags(newArticle) & Qt::ItemIsUserCheckable));
    QVERIFY(!(model->flags(model->index(0, 0, newArticle)) & Qt::ItemIsUserCheckable));
    model->setAllChosen(true);
    QCOMPARE(model->chosenCount(), 2);

    const int rows = m_window->grid().rows();
    QTest::mouseClick(dialog->preview()->takeButton(), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QCOMPARE(m_window->grid().rows(), rows);
    QCOMPARE(cell(2, "PRIS"), QStringLiteral("12,00"));
    QCOMPARE(cell(6, "PRIS"), QStringLiteral("1,75"));
    m_window->dispatch(CommandId::Undo);
    QCOMPARE(cell(6, "PRIS"), QStringLiteral("1,5"));
    m_window->dispatch(CommandId::Redo);
    QVERIFY(m_window->session().isEdited());

    m_window->dispatch(CommandId::Save);
    QVERIFY(!m_window->session().isEdited());
    QVERIFY(m_window->session().show(ArticleSelection::fromTreeKey(QStringLiteral("!ABCDI020"))));
    QCOMPARE(cell(2, "PRIS"), QStringLiteral("1,75"));
    QCOMPARE(cell(1, "TYP"), QStringLiteral("-"));
}

void TestSheetCommands::exportFollowsTheChoices_data()
{
    QTest::addColumn<QString>("view"); // a tree key; empty: the overview
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("selectedRows");
    QTest::addColumn<bool>("sheetPerGroup");
    QTest::addColumn<int>("separator"); // index in the separator choice
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<QStringList>("firstColumn"); // of the data rows, all sheets in turn

    QTest::newRow("group to csv with commas")
        << "!ABCDI010"
        << "grupp.csv" << false << false << 1 << QStringList()
        << QStringList({"ABCDI010", "ABCDI010", "ABCDI010", "ABCDI010"});
    QTest::newRow("selected rows with tabs") << "!ABCDI010"
                                             << "rader.csv" << true << false << 2 << QStringList()
                                             << QStringList({"ABCDI010", "ABCDI010"});
    QTest::newRow("overview, a sheet per group")
        << ""
        << "alla.xlsx" << false << true << 0 << QStringList({"Kontaktorer", "Reläer; små"})
        << QStringList({"ABCDI010", "ABCDI010", "ABCDI010", "ABCDI010", "ABCDI020", "ABCDI020"});
    QTest::newRow("overview, one sheet")
        << ""
        << "alla.csv" << false << false << 0 << QStringList()
        << QStringList({"Kontaktorer", "Kontaktorer", "Kontaktorer", "Kontaktorer", "Reläer; små",
                        "Reläer; små"});
}

void TestSheetCommands::exportFollowsTheChoices()
{
    QFETCH(QString, view);
    QFETCH(QString, file);
    QFETCH(bool, selectedRows);
    QFETCH(bool, sheetPerGroup);
    QFETCH(int, separator);
    QFETCH(QStringList, sheets);
    QFETCH(QStringList, firstColumn);

    QVERIFY(m_window->session().show(view.isEmpty() ? ArticleSelection::root()
                                                    : ArticleSelection::fromTreeKey(view)));
    if (selectedRows)
        m_window->grid().setSelection({2, 1, 3, 2});
    const QString path = m_dir->filePath(file);
    m_prompter->saveFiles.enqueue(path);
    m_window->dispatch(CommandId::ExportSheet);
    QPointer<SheetExportDialog> dialog =
        m_window->findChild<SheetExportDialog *>(QStringLiteral("frmSheetExport"));
    QVERIFY(dialog);
    QCOMPARE(dialog->selectedRows()->isChecked(), selectedRows);
    QCOMPARE(dialog->separatorChoice()->isVisibleTo(dialog), file.endsWith(".csv"));
    dialog->separatorChoice()->setCurrentIndex(separator);
    if (sheetPerGroup) {
        QVERIFY(dialog->sheetPerGroup()->isEnabled());
        dialog->sheetPerGroup()->setChecked(true);
    }
    dialog->accept();
    QTRY_VERIFY(!dialog);
    QTRY_VERIFY(QFile::exists(path));
    QVERIFY2(m_prompter->shown.isEmpty(), qPrintable(m_prompter->texts().join('\n')));

    QStringList read;
    if (file.endsWith(".xlsx")) {
        const XlsxReader reader(path);
        QCOMPARE(reader.sheetNames(), sheets);
        for (int s = 0; s < reader.sheetNames().size(); ++s) {
            for (const QStringList &row : reader.read(s).rows)
                read << row.first();
        }
    } else {
        const QByteArray bytes = TestFiles::read(path);
        const QString text = CsvReader::decode(bytes);
        QCOMPARE(CsvReader::findSeparator(text), QList<QChar>({';', ',', '\t'}).at(separator));
        for (const QStringList &row : CsvReader::read(bytes).rows)
            read << row.first();
    }
    QCOMPARE(read, firstColumn);
}

void TestSheetCommands::exportWritesTheChosenType_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("xlsx");

    const QString csv = QStringLiteral("CSV (*.csv)");
    const QString sheet = QStringLiteral("Kalkylblad (*.xlsx)");
    QTest::newRow("csv, no extension") << "pris" << csv << "pris.csv" << false;
    QTest::newRow("xlsx, no extension") << "pris" << sheet << "pris.xlsx" << true;
    QTest::newRow("csv, its extension") << "pris.csv" << csv << "pris.csv" << false;
    QTest::newRow("csv, other extension") << "pris.xlsx" << csv << "pris.xlsx.csv" << false;
    QTest::newRow("no filter told, csv name") << "pris.csv"
                                              << ""
                                              << "pris.csv" << false;
    QTest::newRow("no filter told, no extension") << "pris"
                                                  << ""
                                                  << "pris.xlsx" << true;
}

void TestSheetCommands::exportWritesTheChosenType()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(bool, xlsx);

    m_prompter->saveFiles.enqueue(m_dir->filePath(typed));
    m_prompter->saveFilters.enqueue(filter);
    m_window->dispatch(CommandId::ExportSheet);
    QPointer<SheetExportDialog> dialog =
        m_window->findChild<SheetExportDialog *>(QStringLiteral("frmSheetExport"));
    QVERIFY(dialog);
    QCOMPARE(dialog->separatorChoice()->isVisibleTo(dialog), !xlsx);
    dialog->accept();
    QTRY_VERIFY(!dialog);
    const QString path = m_dir->filePath(written);
    QTRY_VERIFY(QFile::exists(path));
    QVERIFY2(m_prompter->shown.isEmpty(), qPrintable(m_prompter->texts().join('\n')));
    QCOMPARE(QDir(m_dir->path()).entryList({"pris*"}, QDir::Files), QStringList{written});
    // The content is what the name says: a workbook is a zip, a CSV starts with its headings.
    const QByteArray bytes = TestFiles::read(path);
    QCOMPARE(bytes.startsWith("PK"), xlsx);
    if (!xlsx)
        QCOMPARE(CsvReader::read(bytes).headings.value(0), QStringLiteral("BL_NAME"));
}

void TestSheetCommands::exportNeverWritesOverTheCatalogue_data()
{
    QTest::addColumn<QString>("file"); // of the open catalogue

    QTest::newRow("link to the database") << "lista.tdb";
    QTest::newRow("link to the tds") << "lista.tds";
    QTest::newRow("link to the tdx") << "lista.tdx";
}

void TestSheetCommands::exportNeverWritesOverTheCatalogue()
{
    QFETCH(QString, file);

    const QString target = m_dir->filePath(file);
    const QString out = m_dir->filePath(QStringLiteral("lank.csv"));
    QVERIFY(QFile::link(target, out));
    QMap<QString, QByteArray> before;
    for (const char *name : {"lista.tdb", "lista.tds", "lista.tdx"})
        before.insert(name, TestFiles::read(m_dir->filePath(name)));

    m_prompter->saveFiles.enqueue(out);
    m_prompter->saveFilters.enqueue(QStringLiteral("CSV (*.csv)"));
    m_window->dispatch(CommandId::ExportSheet);
    QVERIFY(!m_window->findChild<SheetExportDialog *>(QStringLiteral("frmSheetExport")));
    QCOMPARE(m_prompter->shown.size(), 1);
    QCOMPARE(m_prompter->shown.first().icon, MessageIcon::Error);
    const QString text = m_prompter->lastText();
    QVERIFY2(text.contains(QFileInfo(out).fileName()) &&
                 text.contains(QFileInfo(target).fileName()),
             qPrintable(text));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(TestFiles::read(m_dir->filePath(it.key())), it.value());
}

QTEST_MAIN(TestSheetCommands)
#include "tst_sheetcommands.moc"
