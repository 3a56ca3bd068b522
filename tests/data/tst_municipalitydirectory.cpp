// The municipality directory on a copy of the shipped file: opening and reopening it,
// finding a municipality as the tax-code commands do, and reading one province for a
// picker without disturbing the whole directory.
#include "data/DbError.h"
#include "data/MunicipalityDirectory.h"
#include "data/Tdm.h"
#include "support/ProgramFolder.h"

#include <QFile>
#include <QtTest>

#include <memory>

class TestMunicipalityDirectory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensTheWholeDirectoryEveryTime();
    void locatesByTrimmedExactName_data();
    void locatesByTrimmedExactName();
    void locatesByCode();
    void provinceListLeavesTheDirectoryAlone();
    void missingFileIsADatabaseError();

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<Tdm> m_dm;
};

void TestMunicipalityDirectory::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->ready());
    m_dm = std::make_unique<Tdm>();
}

void TestMunicipalityDirectory::cleanup()
{
    m_dm.reset();
    m_folder.reset();
}

void TestMunicipalityDirectory::opensTheWholeDirectoryEveryTime()
{
    QVERIFY(!m_dm->ConnComuni.isConnected());
    m_dm->ApriComuni();
    QVERIFY(m_dm->ConnComuni.isConnected());
    QVERIFY(m_dm->COMUNI.isActive());
    const int all = m_dm->COMUNI.recordCount();
    QVERIFY(all > 7000);
    // Someone narrowed the dataset's statement: the next opening is the whole directory again.
    m_dm->COMUNI.open(QStringLiteral("SELECT * FROM COM WHERE PROV='OR'"));
    QVERIFY(m_dm->COMUNI.recordCount() < 200);
    m_dm->ApriComuni();
    QCOMPARE(m_dm->COMUNI.recordCount(), all);
    QCOMPARE(m_dm->COMUNI.sql(), QStringLiteral("SELECT * FROM COM ORDER BY COMUNE"));
}

void TestMunicipalityDirectory::locatesByTrimmedExactName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    QTest::newRow("exact") << "ORISTANO" << true;
    QTest::newRow("blanks around") << "  ORISTANO " << true;
    QTest::newRow("other case") << "Oristano" << false;
    QTest::newRow("prefix only") << "ORISTAN" << false;
    QTest::newRow("empty") << "" << false;
}

void TestMunicipalityDirectory::locatesByTrimmedExactName()
{
    QFETCH(QString, typed);
    QFETCH(bool, found);
    m_dm->ApriComuni();
    QCOMPARE(MunicipalityDirectory::locateName(*m_dm, typed), found);
    if (found) {
        QCOMPARE(m_dm->COMUNI.text(QStringLiteral("CODCOM")), QStringLiteral("G113"));
        QCOMPARE(m_dm->COMUNI.text(QStringLiteral("PROV")), QStringLiteral("OR"));
    }
}

void TestMunicipalityDirectory::locatesByCode()
{
    m_dm->ApriComuni();
    QVERIFY(MunicipalityDirectory::locateCode(*m_dm, QStringLiteral("G113")));
    QCOMPARE(m_dm->COMUNI.text(QStringLiteral("COMUNE")), QStringLiteral("ORISTANO"));
    QVERIFY(!MunicipalityDirectory::locateCode(*m_dm, QStringLiteral("g113")));
    QVERIFY(!MunicipalityDirectory::locateCode(*m_dm, QStringLiteral("Z999")));
}

void TestMunicipalityDirectory::provinceListLeavesTheDirectoryAlone()
{
    m_dm->ApriComuni();
    const int all = m_dm->COMUNI.recordCount();
    QVERIFY(MunicipalityDirectory::locateName(*m_dm, QStringLiteral("ROMA")));
    const int romeRow = m_dm->COMUNI.currentRow();

    const QStringList names = MunicipalityDirectory::namesOfProvince(*m_dm, QStringLiteral("OR"));
    QVERIFY(names.contains(QStringLiteral("ORISTANO")));
    QVERIFY(!names.contains(QStringLiteral("ROMA")));
    QCOMPARE(names.count(QStringLiteral("ORISTANO")), 1);
    for (int i = 1; i < names.size(); ++i)
        QVERIFY2(QString::compare(names.at(i - 1), names.at(i), Qt::CaseInsensitive) < 0, qPrintable(names.at(i)));

    QCOMPARE(m_dm->COMUNI.recordCount(), all);
    QCOMPARE(m_dm->COMUNI.currentRow(), romeRow);
    QVERIFY(MunicipalityDirectory::locateName(*m_dm, QStringLiteral("ROMA")));
    QVERIFY(MunicipalityDirectory::namesOfProvince(*m_dm, QStringLiteral("XY")).isEmpty());
}

void TestMunicipalityDirectory::missingFileIsADatabaseError()
{
    QVERIFY(QFile::remove(m_folder->municipalityFile()));
    QVERIFY_THROWS_EXCEPTION(DbError, m_dm->ApriComuni());
    QVERIFY(!m_dm->COMUNI.isActive());
}

QTEST_GUILESS_MAIN(TestMunicipalityDirectory)
#include "tst_municipalitydirectory.moc"
