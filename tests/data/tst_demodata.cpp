/*
 * Checks that DemoData::populate fills an empty database built from the member schema with schools
 * (SCU), classes (CLA) and members (ISC) that obey the register's rules, and that
 * MunicipalityCsv::read parses or rejects municipality files. initTestCase loads the bundled
 * municipality CSV, creates demo.fdb and populates it once with default DemoOptions. Most slots
 * then query that shared connection m_conn, either through scalar or with their own queries.
 * sameSeedSameData builds three more databases and compares SHA-256 checksums of their contents.
 * The CSV slots write their own files into the same temporary directory.
 */
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/DbError.h"
#include "data/DemoData.h"
#include "data/MunicipalityCsv.h"
#include "taxcode/CodFiscImp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Marks SQL NULL wherever results become strings, both in the expected lists of codeValues and in
// checksum, so a null column still yields a comparable, hashable value.
const char *const kNull = "<null>";

} // namespace

// QtTest runs the private slots in declaration order after initTestCase, so every data check sees
// the database populated there; refusesNonEmptyDatabase depends on that data already being
// present.
class TestDemoData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void counts();
    void codeValues_data();
    void codeValues();
    void neverHolds_data();
    void neverHolds();
    void present_data();
    void present();
    void taxCodesMatchTheRow();
    void placesAreReal();
    void schoolSequenceFollowsTheRows();
    void refusesNonEmptyDatabase();
    void sameSeedSameData();

    void csvRejectsBadFiles_data();
    void csvRejectsBadFiles();
    void csvReadsFields();

private:
    std::unique_ptr<Connection> createDatabase(const QString &fileName);
    qlonglong scalar(const QString &sql);
    QByteArray checksum(Connection &conn);
    QString writeFile(const QString &fileName, const QByteArray &content);

    // Holds every database and CSV file the tests create; QTemporaryDir removes it by default when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    QVector<Municipality> m_municipalities;
    QSet<QString> m_provinceNames;
    // The database populated in initTestCase; scalar and the data-driven checks all read it.
    std::unique_ptr<Connection> m_conn;
    // Default options both for the initial populate and for the expected counts, so the checks
    // follow any change to DemoOptions defaults.
    const DemoOptions m_defaults{};
};

// Returns an open connection to a new file whose tables come from member_schema.sql but hold no
// rows; the same credentials are used to create the file and to connect.
std::unique_ptr<Connection> TestDemoData::createDatabase(const QString &fileName)
{
    const QString path = m_dir.filePath(fileName);
    DatabaseFile::create(path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    auto conn = std::make_unique<Connection>(fileName);
    conn->setParams(path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    conn->setConnectOnDemand(true);
    conn->connect();
    // The schema must run before populate, which only inserts rows into existing tables.
    DatabaseFile::runScript(*conn, QStringLiteral(ORVIA_SOURCE_DIR "/db/member_schema.sql"));
    return conn;
}

// Runs a query on m_conn and returns the first column of its first row. A failed query or an empty
// result calls qFatal, which aborts the whole test run rather than failing one row.
qlonglong TestDemoData::scalar(const QString &sql)
{
    QSqlQuery q(m_conn->db());
    if (!q.exec(sql) || !q.next())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.value(0).toLongLong();
}

// Every column of every row of the three tables, in a fixed order.
QByteArray TestDemoData::checksum(Connection &conn)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const char *const queries[] = {"SELECT * FROM SCU ORDER BY ID", "SELECT * FROM CLA ORDER BY SIDI",
                                   "SELECT * FROM ISC ORDER BY ID"};
    // Each query sorts by a key so the engine's row order cannot change the hash.
    for (const char *sql : queries) {
        QSqlQuery q(conn.db());
        if (!q.exec(QString::fromLatin1(sql)))
            qFatal("%s: %s", sql, qPrintable(q.lastError().text()));
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i) {
                hash.addData(q.isNull(i) ? QByteArray(kNull) : q.value(i).toString().toUtf8());
                // A unit separator after every field keeps "AB","C" and "A","BC" from hashing
                // alike, and keeps field boundaries when a value is empty.
                hash.addData(QByteArrayView("\x1f"));
            }
        }
    }
    return hash.result();
}

// Writes content into the temporary directory and returns the full path; a failed open or a short
// write aborts the run.
QString TestDemoData::writeFile(const QString &fileName, const QByteArray &content)
{
    const QString path = m_dir.filePath(fileName);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestDemoData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_municipalities = MunicipalityCsv::read(QStringLiteral(ORVIA_SOURCE_DIR "/db/comuni.csv"));
    for (const Municipality &m : m_municipalities) {
        // Only municipalities of province OR are collected; placesAreReal checks school towns
        // against this set.
        if (m.province == QLatin1String("OR"))
            m_provinceNames.insert(m.name);
    }
    // Fails early if the bundled CSV does not hold this many OR names, before any demo data is
    // generated.
    QCOMPARE(m_provinceNames.size(), 87);

    m_conn = createDatabase(QStringLiteral("demo.fdb"));
    // Populated once; every later slot except the CSV and seed tests reads this data.
    DemoData::populate(*m_conn, m_municipalities, m_defaults);
}

void TestDemoData::counts()
{
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ISC")), qlonglong(m_defaults.members));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM SCU")), qlonglong(m_defaults.schools));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM CLA")), qlonglong(m_defaults.classes));
}

// Each code column holds exactly its values, null included; where one value is the
// rule and the others exceptions, the rule must also be the most frequent.
void TestDemoData::codeValues_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("mostFrequent"); // empty: no rule

    QTest::newRow("STATO") << "ISC" << "STATO" << QStringList{"I", "F", "Q", "X", "D", kNull} << "I";
    QTest::newRow("RUOLO") << "ISC" << "RUOLO" << QStringList{"TI", "TD", "NT", "ATA", "FM", kNull} << "TI";
    QTest::newRow("GRADO") << "ISC" << "GRADO"
                           << QStringList{"INFANZIA", "PRIMARIA", "SECONDARIA I GRADO", "SECONDARIA II GRADO", kNull}
                           << "";
    QTest::newRow("CODMAT") << "ISC" << "CODMAT" << QStringList{"AAAA", "EEEE", "MMMM", "SSSS", "ATA", kNull} << "";
    QTest::newRow("PAGANTE") << "ISC" << "PAGANTE" << QStringList{"SI", "NO", kNull} << "SI";
    // Here the rule is NULL: most rows have no value and the rest hold N, so kNull must be the
    // most frequent group.
    QTest::newRow("NAS") << "ISC" << "NAS" << QStringList{"N", kNull} << kNull;
    QTest::newRow("PROV") << "ISC" << "PROV" << QStringList{"OR", "CA", "SS", "NU", "SU"} << "OR";
    QTest::newRow("SESSO") << "ISC" << "SESSO" << QStringList{"M", "F"} << "";
    QTest::newRow("SCU.COD") << "SCU" << "COD" << QStringList{"C", "S", "P", "A"} << "C";
    QTest::newRow("CLA.GRA") << "CLA" << "GRA" << QStringList{"1", "2", "T"} << "";
}

void TestDemoData::codeValues()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QStringList, values);
    QFETCH(QString, mostFrequent);

    QSqlQuery q(m_conn->db());
    // TRIM strips CHAR padding so stored codes match the short expected strings; GROUP BY 1 ORDER
    // BY 2 DESC puts the most frequent value first, which is read before sorting.
    QVERIFY2(q.exec(QStringLiteral("SELECT TRIM(%1), COUNT(*) FROM %2 GROUP BY 1 ORDER BY 2 DESC").arg(column, table)),
             qPrintable(q.lastError().text()));
    QStringList found;
    while (q.next())
        found << (q.isNull(0) ? QString::fromLatin1(kNull) : q.value(0).toString());
    QVERIFY(!found.isEmpty());
    if (!mostFrequent.isEmpty())
        QCOMPARE(found.first(), mostFrequent);
    // After sorting both lists, the check is set equality: a missing value or an extra one fails,
    // for example a STATO column without any D row.
    found.sort();
    values.sort();
    QCOMPARE(found, values);
}

// Conditions that no row may meet.
void TestDemoData::neverHolds_data()
{
    QTest::addColumn<QString>("sql");

    QTest::newRow("cancelled with credentials")
        << "SELECT COUNT(*) FROM ISC WHERE STATO = 'X' AND (USN IS NOT NULL OR PSW IS NOT NULL)";
    // Compares two booleans, so it counts rows where exactly one of USN and PSW is null.
    QTest::newRow("half credentials")
        << "SELECT COUNT(*) FROM ISC WHERE (USN IS NULL) <> (PSW IS NULL)";
    // IS DISTINCT FROM also counts a NULL RUOLO as a violation, which a plain <> would let
    // through.
    QTest::newRow("state D not NT") << "SELECT COUNT(*) FROM ISC WHERE STATO = 'D' AND RUOLO IS DISTINCT FROM 'NT'";
    QTest::newRow("TI employer")
        << "SELECT COUNT(*) FROM ISC WHERE RUOLO = 'TI' AND (ENTE IS DISTINCT FROM 'TESORO' "
           "OR SETTORE IS DISTINCT FROM 'ORVIA' OR ABI IS DISTINCT FROM 'SI')";
    QTest::newRow("TD employer")
        << "SELECT COUNT(*) FROM ISC WHERE RUOLO = 'TD' AND (ENTE IS DISTINCT FROM 'TESORO' "
           "OR SETTORE IS DISTINCT FROM 'ORVIA' OR ABI IS NOT NULL)";
    QTest::newRow("NT employer")
        << "SELECT COUNT(*) FROM ISC WHERE RUOLO = 'NT' AND (ENTE IS NOT NULL OR SETTORE IS DISTINCT FROM '30')";
    QTest::newRow("ATA employer")
        << "SELECT COUNT(*) FROM ISC WHERE RUOLO = 'ATA' AND (ENTE IS DISTINCT FROM 'TESORO' "
           "OR SETTORE IS DISTINCT FROM 'ORVIA' OR CODMAT IS DISTINCT FROM 'ATA')";
    QTest::newRow("FM employer")
        << "SELECT COUNT(*) FROM ISC WHERE RUOLO = 'FM' AND (ENTE IS NOT NULL OR SETTORE IS NOT NULL)";
    QTest::newRow("ATA subject outside ATA") << "SELECT COUNT(*) FROM ISC WHERE CODMAT = 'ATA' AND RUOLO IS DISTINCT FROM 'ATA'";
    // CASE yields NULL for a NULL or unknown GRADO, so such a row passes only when CODMAT is NULL
    // too.
    QTest::newRow("subject does not fit level")
        << "SELECT COUNT(*) FROM ISC WHERE CODMAT IS DISTINCT FROM 'ATA' AND CODMAT IS DISTINCT FROM "
           "CASE GRADO WHEN 'INFANZIA' THEN 'AAAA' WHEN 'PRIMARIA' THEN 'EEEE' "
           "WHEN 'SECONDARIA I GRADO' THEN 'MMMM' WHEN 'SECONDARIA II GRADO' THEN 'SSSS' END";
    QTest::newRow("given name with both sexes")
        << "SELECT COUNT(*) FROM (SELECT NOME FROM ISC GROUP BY NOME HAVING COUNT(DISTINCT SESSO) > 1)";
    // A NULL birth date is counted as a violation as well.
    QTest::newRow("birth outside 1958-2000")
        << "SELECT COUNT(*) FROM ISC WHERE NDATA IS NULL OR NDATA < DATE '1958-01-01' OR NDATA > DATE '2000-12-31'";
    QTest::newRow("joined before birth") << "SELECT COUNT(*) FROM ISC WHERE ISCDATA IS NULL OR ISCDATA <= NDATA";
    // The last contact must fall within the three years up to today; a NULL MODDATA2 makes both
    // comparisons unknown and is not counted.
    QTest::newRow("last contact not recent")
        << "SELECT COUNT(*) FROM ISC WHERE MODDATA2 > CURRENT_DATE OR MODDATA2 <= DATEADD(-3 YEAR TO CURRENT_DATE)";
    QTest::newRow("email not lower case") << "SELECT COUNT(*) FROM ISC WHERE EMAIL <> LOWER(EMAIL)";
    QTest::newRow("mobile not digits")
        << "SELECT COUNT(*) FROM ISC WHERE CELL IS NOT NULL AND NOT CELL SIMILAR TO '3[0-9]{9}'";
    QTest::newRow("membership number not digits")
        << "SELECT COUNT(*) FROM ISC WHERE NUM IS NOT NULL AND NOT NUM SIMILAR TO '[0-9]+'";
    QTest::newRow("duplicate membership number")
        << "SELECT COUNT(*) FROM (SELECT NUM FROM ISC WHERE NUM IS NOT NULL GROUP BY NUM HAVING COUNT(*) > 1)";
    // If any of the three school columns is set, a school must match all three; a partly filled
    // link fails because an equality with NULL is never true.
    QTest::newRow("school link to nowhere")
        << "SELECT COUNT(*) FROM ISC I WHERE (I.SEDE IS NOT NULL OR I.UFF IS NOT NULL OR I.COMUNE IS NOT NULL) "
           "AND NOT EXISTS (SELECT 1 FROM SCU S WHERE S.NOME = I.SEDE AND S.UFF = I.UFF AND S.COMUNE = I.COMUNE)";
    QTest::newRow("class link to nowhere")
        << "SELECT COUNT(*) FROM ISC I WHERE (I.MAT IS NOT NULL OR I.DENSIDI IS NOT NULL) "
           "AND NOT EXISTS (SELECT 1 FROM CLA C WHERE C.SIDI = I.MAT AND C.DEN = I.DENSIDI)";
    // COUNT(DISTINCT) skips NULLs, so a NULL alias also makes the difference non-zero.
    QTest::newRow("duplicate school alias")
        << "SELECT COUNT(*) - COUNT(DISTINCT NOME) FROM SCU";
    QTest::newRow("duplicate school office")
        << "SELECT COUNT(*) - COUNT(DISTINCT UFF) FROM SCU";
    QTest::newRow("school without alias or office")
        << "SELECT COUNT(*) FROM SCU WHERE NOME IS NULL OR UFF IS NULL OR COMUNE IS NULL";
    // TRIM before CHAR_LENGTH so a padded CHAR code of four characters still measures 4.
    QTest::newRow("class code not 4 characters")
        << "SELECT COUNT(*) FROM CLA WHERE CHAR_LENGTH(TRIM(SIDI)) <> 4 OR DEN IS NULL";
}

void TestDemoData::neverHolds()
{
    QFETCH(QString, sql);
    QCOMPARE(scalar(sql), 0);
}

// Cases the program must meet in a real register, so the demo must contain them.
void TestDemoData::present_data()
{
    QTest::addColumn<QString>("where");

    QTest::newRow("two given names") << "NOME CONTAINING ' '";
    // Four quotes inside the string literal are SQL's escape for one apostrophe.
    QTest::newRow("apostrophe in surname") << "COGN CONTAINING ''''";
    QTest::newRow("mixed-case surname") << "COGN <> UPPER(COGN)";
    QTest::newRow("empty surname") << "COGN = ''";
    QTest::newRow("born abroad") << "NPROV = 'EE'";
    // NOT IN never matches a NULL NPROV, so this needs a real code from outside the listed ones.
    QTest::newRow("born in another region") << "NPROV NOT IN ('OR', 'CA', 'SS', 'NU', 'SU', 'EE')";
    QTest::newRow("email missing") << "EMAIL IS NULL";
    QTest::newRow("email without domain") << "EMAIL LIKE '%@'";
    QTest::newRow("email with a blank") << "EMAIL CONTAINING ' '";
    QTest::newRow("landline") << "TEL IS NOT NULL";
    QTest::newRow("no mobile") << "CELL IS NULL";
    QTest::newRow("active with credentials") << "STATO = 'I' AND USN IS NOT NULL";
    QTest::newRow("active without credentials") << "STATO = 'I' AND USN IS NULL";
    QTest::newRow("without school") << "SEDE IS NULL";
    QTest::newRow("without class") << "MAT IS NULL AND CODMAT <> 'ATA'";
    QTest::newRow("support post") << "MAT STARTING WITH 'AD'";
    QTest::newRow("ATA with level") << "CODMAT = 'ATA' AND GRADO IS NOT NULL";
    QTest::newRow("qualification missing") << "QUALIFICA IS NULL";
    QTest::newRow("note") << "NOTE IS NOT NULL";
    QTest::newRow("changed") << "MODDATA IS NOT NULL";
    QTest::newRow("no recent contact") << "MODDATA2 IS NULL";
    QTest::newRow("no membership number") << "NUM IS NULL";
}

void TestDemoData::present()
{
    QFETCH(QString, where);
    // The fragment is appended to the query as text; the case only needs at least one matching
    // row.
    QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM ISC WHERE ") + where) > 0);
}

void TestDemoData::taxCodesMatchTheRow()
{
    QHash<QString, QString> codes; // "NAME|PROV" -> CODCOM
    for (const Municipality &m : m_municipalities)
        codes.insert(m.name + QLatin1Char('|') + m.province, m.code);

    QSqlQuery q(m_conn->db());
    QVERIFY(q.exec(QStringLiteral("SELECT ID, COGN, NOME, CF, SESSO, NDATA, NCOM, NPROV FROM ISC WHERE CF IS NOT NULL")));
    int checked = 0;
    while (q.next()) {
        const QString id = q.value(0).toString();
        const QString cf = q.value(3).toString();
        const QDate birth = q.value(5).toDate();
        QVERIFY2(CodFiscImp::VerificaFormaCF(cf), qPrintable(id + QLatin1Char(' ') + cf));
        // NPROV is trimmed because CHAR padding would otherwise keep the key from matching the
        // NAME|PROV built from the CSV.
        const QString place = q.value(6).toString() + QLatin1Char('|') + q.value(7).toString().trimmed();
        QVERIFY2(codes.contains(place), qPrintable(id + QLatin1Char(' ') + place));
        // Built from the row itself: surname, given name, birth year as a string, month, day, and
        // true when SESSO is M.
        const CodFiscImp::DatiCodice data{q.value(1).toString(), q.value(2).toString(), QString::number(birth.year()),
                                          birth.month(), birth.day(), q.value(4).toString().trimmed() == QLatin1String("M")};
        // The computed code must equal the stored one exactly, so a wrong place code, date or sex
        // for any row fails here.
        QCOMPARE(CodFiscImp::CalcolaCodice(data, codes.value(place), QString()).code, cf);
        ++checked;
    }
    // Only the handful of odd surnames may lack a code.
    QVERIFY(checked >= m_defaults.members - 12);
}

void TestDemoData::placesAreReal()
{
    QHash<QString, QString> caps; // province municipality -> CAP
    QSet<QString> places;
    for (const Municipality &m : m_municipalities) {
        places.insert(m.name + QLatin1Char('|') + m.province);
        if (m.province == QLatin1String("OR"))
            caps.insert(m.name, m.cap);
    }

    QSqlQuery q(m_conn->db());
    // Every member lives in province OR, and CAP must equal that home municipality's CAP from the
    // CSV.
    QVERIFY(q.exec(QStringLiteral("SELECT NCOM, NPROV, RCOM, RPROV, CAP FROM ISC")));
    while (q.next()) {
        const QString birth = q.value(0).toString() + QLatin1Char('|') + q.value(1).toString().trimmed();
        QVERIFY2(places.contains(birth), qPrintable(birth));
        const QString home = q.value(2).toString();
        QVERIFY2(caps.contains(home), qPrintable(home));
        QCOMPARE(q.value(3).toString().trimmed(), QStringLiteral("OR"));
        QCOMPARE(q.value(4).toString().trimmed(), caps.value(home));
    }

    // School towns must be OR municipality names.
    QVERIFY(q.exec(QStringLiteral("SELECT COMUNE FROM SCU")));
    while (q.next())
        QVERIFY2(m_provinceNames.contains(q.value(0).toString()), qPrintable(q.value(0).toString()));
}

// New schools typed in by the operator must not collide with the generated IDs.
void TestDemoData::schoolSequenceFollowsTheRows()
{
    QCOMPARE(scalar(QStringLiteral("SELECT MIN(ID) FROM SCU")), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT MAX(ID) FROM SCU")), qlonglong(m_defaults.schools));
    // GEN_ID with step 0 reads the generator without advancing it; equal to the school count, the
    // next increment returns schools + 1, past every generated ID.
    QCOMPARE(scalar(QStringLiteral("SELECT GEN_ID(GEN_SCU, 0) FROM RDB$DATABASE")), qlonglong(m_defaults.schools));
}

void TestDemoData::refusesNonEmptyDatabase()
{
    // Small counts so a wrongly accepted run would finish quickly.
    DemoOptions few;
    few.members = 5;
    few.schools = 2;
    few.classes = 2;
    // DbError is caught before OrviaError, so an error from the database engine fails the test
    // while any other OrviaError counts as the expected refusal.
    try {
        DemoData::populate(*m_conn, m_municipalities, few);
        QFAIL("populated a database that already had data");
    } catch (const DbError &e) {
        QFAIL(qPrintable(QStringLiteral("refused by the engine instead of up front: ") + e.message()));
    } catch (const OrviaError &) {
    }
    // An unchanged member count shows that no row was written before the refusal.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ISC")), qlonglong(m_defaults.members));
}

void TestDemoData::sameSeedSameData()
{
    DemoOptions options;
    options.members = 50;
    options.schools = 5;
    options.classes = 10;
    // A fixed date keeps fields computed from today from depending on when the test runs.
    options.today = QDate(2026, 9, 1);

    auto first = createDatabase(QStringLiteral("seed1.fdb"));
    auto second = createDatabase(QStringLiteral("seed2.fdb"));
    auto other = createDatabase(QStringLiteral("seed3.fdb"));
    DemoData::populate(*first, m_municipalities, options);
    DemoData::populate(*second, m_municipalities, options);
    // Only the third database gets a different seed; its checksum must then differ from the first.
    options.seed += 1;
    DemoData::populate(*other, m_municipalities, options);

    QCOMPARE(checksum(*first), checksum(*second));
    QVERIFY(checksum(*first) != checksum(*other));
}

void TestDemoData::csvRejectsBadFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("mentions");

    const QByteArray header = "COMUNE;CODCOM;PROV;CAP;PRETEL;NAZIONE\n";
    // Empty content means no file is written, so read meets a missing path; the message must still
    // name the file.
    QTest::newRow("missing file") << "nowhere.csv" << QByteArray() << "nowhere.csv";
    QTest::newRow("too few columns") << "short.csv" << header + "ALES;A180;OR;09091;;ITALIA\nBOSA;B068;OR\n"
                                     << "riga 3";
    QTest::newRow("too many columns") << "long.csv" << header + "ALES;A180;OR;09091;;ITALIA;X\n" << "riga 2";
    QTest::newRow("no code") << "nocode.csv" << header + "ALES;;OR;09091;;ITALIA\n" << "riga 2";
}

void TestDemoData::csvRejectsBadFiles()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, mentions);

    // Only non-empty content is written; otherwise the path points into the directory with no file
    // behind it.
    const QString path = content.isEmpty() ? m_dir.filePath(fileName) : writeFile(fileName, content);
    try {
        MunicipalityCsv::read(path);
        QFAIL("read a bad file without complaint");
    } catch (const OrviaError &e) {
        // Each message must name the file and the offending line, or for a missing file the file
        // name again.
        QVERIFY2(e.message().contains(fileName), qPrintable(e.message()));
        QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
    }
}

// Spreadsheet exports: byte order mark, CRLF, a trailing blank line.
void TestDemoData::csvReadsFields()
{
    // The bytes after BIDON are UTF-8 for Ì; the byte order mark and CR characters must not leak
    // into the first column name or into any field.
    const QString path = writeFile(QStringLiteral("excel.csv"),
                                   "\xEF\xBB\xBF" "COMUNE;CODCOM;PROV;CAP;PRETEL;NAZIONE\r\n"
                                   "BIDON\xC3\x8C;A856;OR;09080;0783;ITALIA\r\n"
                                   "FRANCIA;Z110;EE;;;FRANCIA\r\n\r\n");
    const QVector<Municipality> rows = MunicipalityCsv::read(path);
    // Two data rows: the trailing blank line must not produce a third.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).name, QStringLiteral("BIDONÌ"));
    QCOMPARE(rows.at(0).code, QStringLiteral("A856"));
    QCOMPARE(rows.at(0).province, QStringLiteral("OR"));
    QCOMPARE(rows.at(0).cap, QStringLiteral("09080"));
    QCOMPARE(rows.at(0).pretel, QStringLiteral("0783"));
    QCOMPARE(rows.at(0).nation, QStringLiteral("ITALIA"));
    QCOMPARE(rows.at(1).province, QStringLiteral("EE"));
    // An empty CAP field is read as an empty string, not rejected.
    QVERIFY(rows.at(1).cap.isEmpty());
}

// Generates main with a non-GUI application object; the moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
