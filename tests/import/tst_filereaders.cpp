/*
 * Checks the import readers. SemicolonReader and EmailReportReader split lines, ImportFileLoader
 * picks a reader from the file's ending and fills a StagingTable, and StagingModel wraps that
 * table for views. Test files are written into a temporary directory or taken from fixtures in the
 * source tree. A failed load raises ImportFileError with an Italian message that names the file,
 * and the tests then check the grid it leaves. A load can report progress to a callback as (done,
 * total).
 */
#include "import/EmailReportReader.h"
#include "import/ImportFileError.h"
#include "import/ImportFileLoader.h"
#include "import/SemicolonReader.h"
#include "import/StagingModel.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QtTest>

// Reading the three file forms into the staging grid, and what bad files leave behind.
class TestFileReaders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Fixtures live in the source tree under tests/data/import.
    static QString fixture(const char *name) { return QStringLiteral(ORVIA_SOURCE_DIR "/tests/data/import/") + QLatin1String(name); }

    // A short or failed write stops the whole run with qFatal instead of failing one test.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // An unreadable file gives an empty array, not an error.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The grid the previous load left: three columns, four rows, every cell filled.
    static StagingTable fullGrid()
    {
        // The table is made with its column count, then its row count. Cells are addressed as
        // cell(column, row) throughout.
        StagingTable t(3, 4);
        for (int r = 0; r < 4; ++r)
            t.setRow(r, {QStringLiteral("a%1").arg(r), QStringLiteral("b%1").arg(r), QStringLiteral("c%1").arg(r)});
        return t;
    }

    // Checks every column of every row from fromRow down to the last.
    static bool allEmpty(const StagingTable &t, int fromRow)
    {
        for (int r = fromRow; r < t.rowCount(); ++r)
            for (int c = 0; c < t.columnCount(); ++c)
                if (!t.cell(c, r).isEmpty())
                    return false;
        return true;
    }

private Q_SLOTS:
    // The Italian locale is set once for the whole run. Number cells such as "2,5" are expected in
    // its format.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }

    void splitsSemicolonLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << "a;b;c" << QStringList{"a", "b", "c"};
        // Empty fields are kept, including a leading and a trailing one.
        QTest::newRow("empty fields stay") << ";a;;b;" << QStringList{"", "a", "", "b", ""};
        QTest::newRow("blanks kept") << " a ; b" << QStringList{" a ", " b"};
        QTest::newRow("quoted semicolon") << "\"Rossi; Mario\";x" << QStringList{"Rossi; Mario", "x"};
        QTest::newRow("doubled quotes") << "\"detto \"\"Mimmo\"\"\";1" << QStringList{"detto \"Mimmo\"", "1"};
        // A quote only counts at the start of a field. After a closing quote, the text up to the
        // next semicolon is dropped.
        QTest::newRow("text after closing quote dropped") << "\"ab\"cd;e" << QStringList{"ab", "e"};
        QTest::newRow("quote inside a field kept") << "via \"Roma; 3\";x" << QStringList{"via \"Roma; 3\"", "x"};
        // An unclosed quote takes the rest of the line, semicolons included, as one field.
        QTest::newRow("unclosed quote runs to the end") << "\"a;b" << QStringList{"a;b"};
        // An empty line is one empty field, not zero fields.
        QTest::newRow("empty line") << "" << QStringList{""};
    }

    void splitsSemicolonLines()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(SemicolonReader::splitLine(line), fields);
    }

    void splitsEmailReportLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("three parts") << "12=a@b.it=ROSSI MARIO" << QStringList{"12", "a@b.it", "ROSSI MARIO"};
        // Missing parts are filled with "0", but a part that is present and empty stays empty, as
        // "=x=" shows.
        QTest::newRow("one equals sign") << "12=a@b.it" << QStringList{"12", "a@b.it", "0"};
        QTest::newRow("no equals sign") << "12" << QStringList{"12", "0", "0"};
        QTest::newRow("empty line") << "" << QStringList{"0", "0", "0"};
        QTest::newRow("empty parts count") << "=x=" << QStringList{"", "x", ""};
        QTest::newRow("parts beyond the third dropped") << "1=2=3=4" << QStringList{"1", "2", "3"};
    }

    void splitsEmailReportLines()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, cells);
        QCOMPARE(EmailReportReader::splitLine(line), cells);
    }

    void decodesSemicolonFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The same three lines are used for every encoding. Their non-ASCII letters would come out
        // wrong under a wrong decoding.
        const QString text = QStringLiteral("Cognome;Città\nNicolò;\"Forlì; FC\"\nD'Angelo;€");
        QTest::newRow("utf-8") << text.toUtf8();
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        // UTF-16 is built by hand after the byte order mark, low byte first for little endian.
        // Every character here fits in one QChar.
        QByteArray le("\xFF\xFE");
        for (QChar c : text)
            le += char(c.unicode() & 0xFF), le += char(c.unicode() >> 8);
        QTest::newRow("utf-16 little endian") << le;
        QByteArray be("\xFE\xFF");
        for (QChar c : text)
            be += char(c.unicode() >> 8), be += char(c.unicode() & 0xFF);
        QTest::newRow("utf-16 big endian") << be;
        // The same text in windows-1252, with CR LF line ends.
        QTest::newRow("windows-1252, CR LF") << QByteArray("Cognome;Citt\xE0\r\nNicol\xF2;\"Forl\xEC; FC\"\r\nD'Angelo;\x80\r\n");
        // UTF-8 with a lone CR ending each line.
        QTest::newRow("old Mac line ends") << QByteArray("Cognome;Citt\xC3\xA0\rNicol\xC3\xB2;\"Forl\xC3\xAC; FC\"\rD'Angelo;\xE2\x82\xAC\r");
    }

    void decodesSemicolonFiles()
    {
        QFETCH(QByteArray, bytes);
        StagingModel model;
        // The tester checks the model's signals and data during the load and reports a failure as
        // a QtTest failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.load(write(QStringLiteral("file.csv"), bytes));
        const StagingTable &t = model.table();
        QCOMPARE(t.rowCount(), 3); // the first line is the header; a final line break adds no row
        QCOMPARE(t.columnCount(), 2);
        QCOMPARE(t.row(0), (QStringList{"Cognome", "Città"}));
        QCOMPARE(t.row(1), (QStringList{"Nicolò", "Forlì; FC"}));
        QCOMPARE(t.row(2), (QStringList{"D'Angelo", "€"}));
    }

    void semicolonGridIsAsWideAsTheLongestLine()
    {
        StagingTable t;
        // The widest line has four fields, so the grid has four columns. Shorter lines are padded,
        // and the blank line becomes a row of four empty cells.
        SemicolonReader::readText(u"a;b\n1;2;3;4\n\nx", t);
        QCOMPARE(t.rowCount(), 4);
        QCOMPARE(t.columnCount(), 4);
        QCOMPARE(t.row(2), (QStringList{"", "", "", ""}));
        QCOMPARE(t.cell(3, 1), QStringLiteral("4"));
    }

    void readsEmailReports()
    {
        StagingTable t = fullGrid();
        // A .txt file replaces the 3 by 4 grid. A fixed header is added, and the blank line
        // becomes a row of "0" cells.
        ImportFileLoader::load(write(QStringLiteral("invio.txt"), "1=a@b.it=ROSSI\r\n\r\n2=c@d.it\r\n"), t);
        QCOMPARE(t.columnCount(), 3);
        QCOMPARE(t.rowCount(), 4);
        QCOMPARE(t.row(0), (QStringList{"N° invio", "E-mail", "Iscritto"}));
        QCOMPARE(t.row(1), (QStringList{"1", "a@b.it", "ROSSI"}));
        QCOMPARE(t.row(2), (QStringList{"0", "0", "0"}));
        QCOMPARE(t.row(3), (QStringList{"2", "c@d.it", "0"}));
    }

    void readsSpreadsheets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << fixture("national.xls");
        QTest::newRow("xlsx") << fixture("national.xlsx");
        QTest::newRow("ods") << fixture("national.ods");
    }

    void readsSpreadsheets()
    {
        QFETCH(QString, file);
        StagingTable t = fullGrid();
        qint64 lastDone = -1;
        // The last progress report is 4, one for each sheet row read.
        ImportFileLoader::load(file, t, [&](qint64 done, qint64) { lastDone = done; });
        QCOMPARE(lastDone, qint64(4));
        QCOMPARE(t.rowCount(), 5); // the numbered header, then sheet rows 1 to 4
        QCOMPARE(t.columnCount(), 22);
        // Header cells number the columns from 1, so column 21 is headed "22".
        QCOMPARE(t.cell(0, 0), QStringLiteral("1"));
        QCOMPARE(t.cell(21, 0), QStringLiteral("22"));
        // The export's title row is data row 1; grid column j is sheet column j + 1.
        QCOMPARE(t.cell(0, 1), QStringLiteral("Tipologia"));
        QCOMPARE(t.cell(1, 1), QStringLiteral("Codice fiscale"));
        QCOMPARE(t.cell(8, 1), QStringLiteral("N° iscrizione"));
        const QStringList mario = t.row(2);
        QCOMPARE(mario.mid(0, 10), (QStringList{"ORVIA", "RSSMRA70T25G113X", "Rossi", "Mario", "1970-12-25", "SCUOLA", "OR",
                                                "2020-09-01", "1234", "IC ORISTANO 1"}));
        QCOMPARE(mario.mid(13, 9), (QStringList{"Sì", "Oristano", "OR", "Via Roma", "12", "9170", "0783 1234", "333 1234567",
                                                "mario.rossi@example.it"}));
        QCOMPARE(t.cell(3, 3), QStringLiteral("Nicolò"));
        // An empty date cell reads as an empty string, not as a formatted date.
        QCOMPARE(t.cell(7, 3), QString()); // an empty date cell
        QCOMPARE(t.cell(17, 3), QStringLiteral("3/B"));
        QCOMPARE(t.cell(5, 4), QStringLiteral("2,5")); // not whole: the user's format
        QCOMPARE(t.cell(8, 4), QStringLiteral("-4"));
        QCOMPARE(t.cell(4, 4), QString());
    }

    void badFilesLeaveTheGridAsAFailedReadDoes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("spreadsheet");
        const QByteArray xlsx = readAll(fixture("national.xlsx"));
        const QByteArray xls = readAll(fixture("national.xls"));
        // Each bad file must raise an error whose message has both the given Italian phrase and
        // the file's name.
        QTest::newRow("truncated xlsx") << "rotto.xlsx" << xlsx.left(xlsx.size() / 2) << "danneggiato" << true;
        QTest::newRow("truncated xls") << "rotto.xls" << xls.left(1500) << "danneggiato" << true;
        QTest::newRow("xlsx with password") << "chiuso.xlsx" << readAll(fixture("protected.xlsx")) << "protetto da password" << true;
        QTest::newRow("xls with password") << "chiuso.xls" << readAll(fixture("protected.xls")) << "protetto da password" << true;
        QTest::newRow("empty xlsx") << "vuoto.xlsx" << QByteArray() << "vuoto" << true;
        QTest::newRow("text named xls") << "testo.xls" << QByteArray("a;b;c\n") << "non è un foglio di calcolo" << true;
        // Spreadsheet bytes under a .csv name go to the text reader, which refuses them.
        QTest::newRow("spreadsheet named csv") << "foglio.csv" << xls << "non è un file di testo" << false;
        QTest::newRow("empty csv") << "vuoto.csv" << QByteArray() << "vuoto" << false;
    }

    void badFilesLeaveTheGridAsAFailedReadDoes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(bool, spreadsheet);
        StagingModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Every case starts from the full 3 by 4 grid, so anything that survives the failure
        // shows.
        model.setTable(fullGrid());
        const QString path = write(name, bytes);
        try {
            model.load(path);
            QFAIL("the load should have failed");
        } catch (const ImportFileError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            QVERIFY2(e.message().contains(name), qPrintable(e.message()));
        }
        const StagingTable &t = model.table();
        QCOMPARE(t.rowCount(), 4);
        // After a failed spreadsheet read, the grid has two columns headed "1" and "2" and empty
        // rows. After a failed text read, it keeps three columns with every cell empty. In both
        // cases it keeps four rows.
        if (spreadsheet) {
            QCOMPARE(t.columnCount(), 2);
            QCOMPARE(t.row(0), (QStringList{"1", "2"}));
            QVERIFY(allEmpty(t, 1));
        } else {
            QCOMPARE(t.columnCount(), 3);
            QVERIFY(allEmpty(t, 0));
        }
    }

    void missingFileIsReportedInItalian()
    {
        StagingTable t = fullGrid();
        // Both a missing .csv and a missing .xlsx are reported with the words "non esiste".
        QVERIFY_THROWS_EXCEPTION(ImportFileError, ImportFileLoader::load(m_dir.filePath(QStringLiteral("manca.csv")), t));
        try {
            ImportFileLoader::load(m_dir.filePath(QStringLiteral("manca.xlsx")), t);
        } catch (const ImportFileError &e) {
            QVERIFY(e.message().contains(QStringLiteral("non esiste")));
        }
    }

    void formIsTakenFromTheLastFourCharacters_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("form");
        // The form comes from the ending with case counted, so "B.XLS" is not recognized.
        QTest::newRow("xls") << "/a/b.xls" << int(ImportFileLoader::Form::Spreadsheet);
        QTest::newRow("xlsx") << "/a/b.xlsx" << int(ImportFileLoader::Form::Spreadsheet);
        QTest::newRow("ods") << "/a/b.ods" << int(ImportFileLoader::Form::Spreadsheet);
        QTest::newRow("csv") << "/a/b.csv" << int(ImportFileLoader::Form::Semicolon);
        QTest::newRow("txt") << "/a/b.txt" << int(ImportFileLoader::Form::EmailReport);
        QTest::newRow("capitals") << "/a/B.XLS" << int(ImportFileLoader::Form::None);
        QTest::newRow("other") << "/a/b.pdf" << int(ImportFileLoader::Form::None);
    }

    void formIsTakenFromTheLastFourCharacters()
    {
        QFETCH(QString, path);
        QFETCH(int, form);
        QCOMPARE(int(ImportFileLoader::formOf(path)), form);
    }

    void unknownFormReadsNothing()
    {
        StagingTable t = fullGrid();
        // An upper-case ending is no known form: nothing is read, no error is raised and the grid
        // keeps its old rows.
        ImportFileLoader::load(write(QStringLiteral("ISCRITTI.XLSX"), readAll(fixture("national.xlsx"))), t);
        QCOMPARE(t.row(2), fullGrid().row(2));
    }

    void longFileReportsProgressAndLoadsWhole()
    {
        // The header plus 100000 data lines make 100001 lines, which is the total the callback
        // reports.
        QByteArray bytes = "C.F.;Cognome;Nome\n";
        for (int i = 0; i < 100000; ++i)
            bytes += "CF" + QByteArray::number(i) + ";Cognome" + QByteArray::number(i) + ";Nome\n";
        StagingModel model;
        QList<qint64> reports;
        qint64 total = 0;
        model.load(write(QStringLiteral("lungo.csv"), bytes), [&](qint64 done, qint64 all) {
            reports << done;
            total = all;
        });
        // The table's row 0 is the header, so the model shows 100000 rows while the table reaches
        // row 100000.
        QCOMPARE(model.rowCount(), 100000);
        QCOMPARE(model.table().cell(1, 100000), QStringLiteral("Cognome99999"));
        QCOMPARE(total, qint64(100001));
        // There must be at least 50 reports, never going down, and the last must equal the total.
        QVERIFY(reports.size() >= 50); // often enough for the window to stay responsive
        QVERIFY(std::is_sorted(reports.begin(), reports.end()));
        QCOMPARE(reports.last(), total);
        // The sort compares text, so "Cognome10" comes before "Cognome2".
        model.sortByColumn(1);
        QCOMPARE(model.table().cell(1, 1), QStringLiteral("Cognome0"));
        QCOMPARE(model.table().cell(1, 2), QStringLiteral("Cognome1"));
        QCOMPARE(model.table().cell(1, 3), QStringLiteral("Cognome10"));
    }
};

QTEST_GUILESS_MAIN(TestFileReaders)
#include "tst_filereaders.moc"
