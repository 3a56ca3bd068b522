// What a picker offers from a column, and the value of the entry the operator chose.
#include "data/PickerValues.h"

#include <QtTest>

class TestPickerValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void distinctSorted_data();
    void distinctSorted();
    void captionsGiveBackTheirValue_data();
    void captionsGiveBackTheirValue();
};

void TestPickerValues::distinctSorted_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("sorted without regard to case")
        << QStringList{"oristano", "ABBASANTA", "Cabras"} << QStringList{"ABBASANTA", "Cabras", "oristano"};
    QTest::newRow("case and blanks make no second entry")
        << QStringList{"ORISTANO", " Oristano", "ORISTANO  ", "oristano"} << QStringList{"ORISTANO"};
    QTest::newRow("empty and blank values left out")
        << QStringList{"", "   ", "BOSA", QString()} << QStringList{"BOSA"};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void TestPickerValues::distinctSorted()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, offered);
    QCOMPARE(PickerValues::distinctSorted(values), offered);
}

void TestPickerValues::captionsGiveBackTheirValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "SECONDARIA I GRADO";
    QTest::newRow("ampersand") << "ISTITUTO A & B";
    QTest::newRow("two ampersands") << "A&&B";
    QTest::newRow("ampersand at the end") << "ATA&";
}

void TestPickerValues::captionsGiveBackTheirValue()
{
    QFETCH(QString, value);
    QCOMPARE(PickerValues::TogliAmpersand(PickerValues::menuCaption(value)), value);
    // The mark the menu puts before a letter is dropped.
    QCOMPARE(PickerValues::TogliAmpersand(QStringLiteral("&") + PickerValues::menuCaption(value)), value);
}

QTEST_GUILESS_MAIN(TestPickerValues)
#include "tst_pickervalues.moc"
