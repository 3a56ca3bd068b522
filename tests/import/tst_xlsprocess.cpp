/*
 * Tests XlsProcessReader, which reads a workbook by running a separate reader program and decoding
 * the framed records it writes to standard output into a StagingTable. initTestCase locates the
 * real program, which is used to produce genuine answers. Shell scripts written into a temporary
 * directory then replay those answers, cut them short or fail, and setProgram points the reader at
 * them. decode is also fed hand-built frames that each break one rule of the format. In every
 * failing case the expected result is an ImportFileError with a message, and cleanup restores the
 * default program after each test.
 */
#include "import/ImportFileError.h"
#include "import/ImportFileLoader.h"
#include "import/StagingTable.h"
#include "import/XlsProcessReader.h"
#include "import/XlsxReader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

// Workbooks are read by a child process: whatever it does, the program gets the grid
// or a clear message about the file, never a fault of its own.
class TestXlsProcess : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the real reader program, taken before any test replaces it.
    QString m_realReader;

    // Fixtures are read from the source tree, with ORVIA_SOURCE_DIR joined to the path as an
    // adjacent string literal.
    static QString fixture(const char *name) { return QStringLiteral(ORVIA_SOURCE_DIR "/tests/data/import/") + QLatin1String(name); }

    // A stand-in for the reader program.
    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        // The #! line makes the file runnable by the shell. Without the owner execute bit added
        // below, starting it would fail.
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }

    // What the real reader answers for a file.
    QByteArray realAnswer(const QString &file)
    {
        QProcess p;
        // Passes the name of the current default locale, the Italian one set in initTestCase, as
        // --locale.
        p.start(m_realReader, {QStringLiteral("--locale"), QLocale().name(), file});
        // Waits up to 30 seconds, then returns whatever stdout holds without checking the exit.
        p.waitForFinished(30000);
        return p.readAllStandardOutput();
    }

    static QByteArray frame(const QByteArray &payload)
    {
        // Each record is its payload preceded by its byte length as a 4-byte little-endian number,
        // so "Z" becomes 01 00 00 00 5A.
        const quint32 le = qToLittleEndian(quint32(payload.size()));
        return QByteArray(reinterpret_cast<const char *>(&le), 4) + payload;
    }
    // Numbers inside a payload use the same 4-byte little-endian form.
    static QByteArray u32(quint32 v)
    {
        const quint32 le = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char *>(&le), 4);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        // Fails early when the real reader is absent, because most tests use it or its answers.
        m_realReader = XlsProcessReader::program();
        QVERIFY2(QFileInfo::exists(m_realReader), qPrintable(m_realReader));
    }

    // An empty path brings back the default program. Later tests read without setting one after
    // earlier tests pointed it at scripts.
    void cleanup() { XlsProcessReader::setProgram(QString()); }

    void readsThroughTheChild()
    {
        qint64 lastDone = -1;
        // The last progress count is 4 for a grid of 5 rows, header included.
        const StagingTable t = XlsProcessReader::read(fixture("national.xls"), [&](qint64 done, qint64) { lastDone = done; });
        QCOMPARE(lastDone, qint64(4));
        QCOMPARE(t.rowCount(), 5);
        QCOMPARE(t.columnCount(), 22);
        QVERIFY(!t.cell(1, 2).isEmpty());
        // The same grid whole from the same answer.
        const StagingTable again = XlsProcessReader::decode(realAnswer(fixture("national.xls")), QStringLiteral("x.xls"));
        for (int r = 0; r < t.rowCount(); ++r)
            QCOMPARE(again.row(r), t.row(r));
    }

    // The zipped workbooks go through the child too, and come back as the reader in
    // this process would read them.
    void zippedWorkbooksReadAsHere_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << fixture("national.xlsx");
        QTest::newRow("ods") << fixture("national.ods");
    }

    void zippedWorkbooksReadAsHere()
    {
        QFETCH(QString, file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The in-process reader works on the file's bytes, and the grid from the child must match
        // it cell for cell.
        const StagingTable here = XlsxReader::readBytes(f.readAll(), QFileInfo(file).fileName());
        const StagingTable there = XlsProcessReader::read(file);
        QCOMPARE(there.rowCount(), here.rowCount());
        QCOMPARE(there.columnCount(), here.columnCount());
        QVERIFY(there.rowCount() > 1);
        for (int r = 0; r < here.rowCount(); ++r)
            QCOMPARE(there.row(r), here.row(r));
    }

    // Workbooks found by fuzzing: one drives the .xls library out of bounds, the other
    // stops the .ods parser on an assertion of its own. The child may fail in any way,
    // the load ends in the message about a damaged file and the grid as every failed
    // load leaves it.
    void damagedWorkbookEndsInAMessage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << fixture("freexl-iconv-underflow.xls");
        QTest::newRow("ods") << fixture("ods-markup-past-its-end.ods");
    }

    void damagedWorkbookEndsInAMessage()
    {
        QFETCH(QString, file);
        // The grid starts at 3 columns by 4 rows with data, so the checks below can see it reset
        // to 2 numbered columns and an empty data row.
        StagingTable t(3, 4);
        t.setRow(1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        try {
            ImportFileLoader::load(file, t);
            QFAIL("the damaged workbook was read");
        } catch (const ImportFileError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("danneggiato")), qPrintable(e.message()));
        }
        QCOMPARE(t.columnCount(), 2);
        QCOMPARE(t.row(0), (QStringList{"1", "2"}));
        QCOMPARE(t.cell(0, 1), QString());
    }

    void readerEndingBadly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");

        // Every failure shown here ends in the same damaged-file message, even a whole valid
        // answer followed by exit 1.
        const QString damaged = QStringLiteral("è danneggiato o incompleto");
        QTest::newRow("crash") << QByteArray("kill -SEGV $$") << damaged;
        QTest::newRow("abort after part of the answer")
            << QByteArray("head -c 40 \"$ANSWER\"; kill -ABRT $$") << damaged;
        QTest::newRow("silent failure") << QByteArray("exit 3") << damaged;
        QTest::newRow("clean exit without an answer") << QByteArray("exit 0") << damaged;
        QTest::newRow("garbage") << QByteArray("printf 'Segmentation fault\\n'") << damaged;
        QTest::newRow("answer cut short") << QByteArray("head -c 300 \"$ANSWER\"") << damaged;
        QTest::newRow("whole answer, failing exit") << QByteArray("cat \"$ANSWER\"; exit 1") << damaged;
        // Only the real reader's answer for a protected workbook carries its own message through,
        // even with a failing exit.
        QTest::newRow("its own refusal") << QByteArray("cat \"$REFUSAL\"; exit 1") << QStringLiteral("protetto da password");
    }

    void readerEndingBadly()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        const QString answer = m_dir.filePath(QStringLiteral("answer.bin"));
        const QString refusal = m_dir.filePath(QStringLiteral("refusal.bin"));
        // Both answer files are rewritten from real reader output for every row, so the script can
        // replay whole or partial answers.
        for (const auto &[path, file] : {std::pair{answer, fixture("national.xls")}, std::pair{refusal, fixture("protected.xls")}}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(realAnswer(file));
        }
        // The script sets ANSWER and REFUSAL to the prepared files before it runs the row's body.
        XlsProcessReader::setProgram(script(QStringLiteral("reader.sh"), "ANSWER='" + answer.toUtf8() + "'; REFUSAL='"
                                                                              + refusal.toUtf8() + "'\n" + body));
        try {
            XlsProcessReader::read(fixture("national.xls"));
            QFAIL("a broken answer was taken for a grid");
        } catch (const ImportFileError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void missingReaderIsNamed()
    {
        // The path names a file that does not exist, and the message must say the reading program
        // is missing.
        XlsProcessReader::setProgram(m_dir.filePath(QStringLiteral("nessuno")));
        try {
            XlsProcessReader::read(fixture("national.xls"));
            QFAIL("read without a reader");
        } catch (const ImportFileError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("manca il programma di lettura")), qPrintable(e.message()));
        }
    }

    void malformedFramesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("output");
        // A size record D carrying 2 and 3. Against it, row index 4 is past the end and three
        // cells are too many.
        const QByteArray size = frame("D" + u32(2) + u32(3));
        const QByteArray end = frame("Z");
        // A text is its byte length as u32 followed by its bytes. It sits in the R payload after
        // the row index and the cell count.
        auto text = [](const QByteArray &s) { return u32(quint32(s.size())) + s; };

        QTest::newRow("row before the size") << frame("R" + u32(1) + u32(1) + text("a")) + size + end;
        QTest::newRow("row past the last") << size + frame("R" + u32(4) + u32(1) + text("a")) + end;
        QTest::newRow("row zero is the header") << size + frame("R" + u32(0) + u32(1) + text("a")) + end;
        QTest::newRow("more cells than columns") << size + frame("R" + u32(1) + u32(3) + text("a") + text("b") + text("c")) + end;
        // A text length of 4000000000 runs far past the two bytes the frame holds.
        QTest::newRow("text longer than its frame") << size + frame("R" + u32(1) + u32(1) + u32(4000000000u) + "ab") + end;
        // The length prefix claims 0xFFFFFFF0 bytes while only a few follow.
        QTest::newRow("frame of absurd length") << size + u32(0xFFFFFFF0u) + "R" + end;
        QTest::newRow("bytes left in a frame") << size + frame("Z" + QByteArray("x"));
        // A second size record is refused even when it repeats the first.
        QTest::newRow("two sizes") << size + size + end;
        // Sizes of 2^30 in each dimension are refused.
        QTest::newRow("absurd size") << frame("D" + u32(1u << 30) + u32(1u << 30)) + end;
        QTest::newRow("unknown record") << size + frame("Q") + end;
        QTest::newRow("no end") << size + frame("R" + u32(1) + u32(1) + text("a"));
        // Empty output has neither a size record nor an end record and is refused.
        QTest::newRow("nothing") << QByteArray();
    }

    void malformedFramesAreRefused()
    {
        QFETCH(QByteArray, output);
        // Only decode is exercised here, with no child process.
        QVERIFY_THROWS_EXCEPTION(ImportFileError, XlsProcessReader::decode(output, QStringLiteral("x.xls")));
    }
};

QTEST_GUILESS_MAIN(TestXlsProcess)
#include "tst_xlsprocess.moc"
