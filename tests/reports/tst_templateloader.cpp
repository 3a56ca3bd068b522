/*
 * A Qt Test suite that feeds hand-built report XML to TemplateLoader::loadBytes and checks the
 * parsed ReportTemplate: page and object geometry, colours, text, embedded pictures, warnings, and
 * the ReportError thrown for unusable input. The helpers in the anonymous namespace build the
 * bytes. page wraps bands in a report root with one dataset, a data page and one report page.
 * masterWith supplies a single master band, and propData encodes a picture property. One test also
 * saves with TemplateSaver::toBytes and reloads, checking that unknown attributes, unknown
 * elements and attribute order come back unchanged.
 */
#include "reports/ReportError.h"
#include "reports/TemplateLoader.h"
#include "reports/TemplateSaver.h"

#include <QBuffer>
#include <QtTest>

namespace {

// Lines end in CRLF, and rootAttributes is spliced into the TfrxReport start tag, so a test can
// add root attributes such as a script or a printer without touching the rest; bands must already
// be well-formed band elements.
QByteArray page(const QByteArray &pageAttributes, const QByteArray &bands, const QByteArray &rootAttributes = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"6.0\" " + rootAttributes
        + ">\r\n<Datasets><item DataSet=\"fISC\" DataSetName=\"ISC\"/></Datasets>\r\n"
          "<TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>\r\n<TfrxReportPage Name=\"Page1\" "
        + pageAttributes + ">\r\n" + bands + "</TfrxReportPage>\r\n</TfrxReport>\r\n";
}

// The band's own Height uses a comma decimal, which decimalSeparators expects to come out as 18.9.
QByteArray masterWith(const QByteArray &objects)
{
    return "<TfrxMasterData Name=\"MasterData1\" Height=\"18,9\" Top=\"100\" Width=\"718\" DataSetName=\"ISC\">" + objects
        + "</TfrxMasterData>\r\n";
}

// Assumes at least one page, one band and one object; every test that calls it builds exactly that
// shape.
const TemplateObject &firstObject(const ReportTemplate &t)
{
    return t.pages.at(0).bands.at(0).objects.at(0);
}

// A picture stream built from the format description: property name, binary tag,
// length, class name, then the file (a bitmap carries its own size first).
QString propData(const QByteArray &className, const QByteArray &file)
{
    QByteArray payload;
    payload.append(char(className.size()));
    payload.append(className);
    // Only a bitmap gets the extra four-byte size ahead of the file; any other class name goes
    // straight from the name to the file bytes.
    if (className == "TBitmap") {
        const quint32 n = quint32(file.size());
        // Little-endian, low byte first: for n = 300 the bytes are 2C 01 00 00.
        for (int i = 0; i < 4; ++i)
            payload.append(char((n >> (8 * i)) & 0xFF));
    }
    payload.append(file);
    // The literal is split because a hex escape keeps consuming hex digits, so a single \x04Data
    // would swallow the D and the a; 4 is the length of Data.
    QByteArray s("\x04"
                 "Data\x0A");
    // This length counts the class-name length byte, the class name, the optional bitmap size and
    // the file.
    const quint32 n = quint32(payload.size());
    for (int i = 0; i < 4; ++i)
        s.append(char((n >> (8 * i)) & 0xFF));
    s.append(payload);
    // Returned as upper-case hex text, the form the property takes inside an attribute value.
    return QString::fromLatin1(s.toHex().toUpper());
}

} // namespace

class TestTemplateLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both rows hold the same numbers, one written with a comma and one with a point.
    void decimalSeparators_data()
    {
        QTest::addColumn<QByteArray>("width");
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("comma") << QByteArray("215,9") << QByteArray("37,8");
        QTest::newRow("dot") << QByteArray("215.9") << QByteArray("37.8");
    }

    void decimalSeparators()
    {
        QFETCH(QByteArray, width);
        QFETCH(QByteArray, left);
        // PaperHeight and LeftMargin keep a comma in both rows, so the dot row mixes separators
        // within one element and across elements.
        const ReportTemplate t = TemplateLoader::loadBytes(
            page("PaperWidth=\"" + width + "\" PaperHeight=\"279,4\" LeftMargin=\"12,5\"",
                 masterWith("<TfrxMemoView Name=\"M\" Left=\"" + left + "\" Top=\"0\" Width=\"100\" Height=\"18,9\" Text=\"x\"/>")),
            QStringLiteral("t.fr3"));
        QCOMPARE(t.pages.at(0).paperWidth, 215.9);
        QCOMPARE(t.pages.at(0).paperHeight, 279.4);
        QCOMPARE(t.pages.at(0).leftMargin, 12.5);
        QCOMPARE(firstObject(t).rect.left(), 37.8);
        QCOMPARE(t.pages.at(0).bands.at(0).height, 18.9);
    }

    // The file declares UTF-8, yet the root attribute holds a lone E3 byte, and the memo text
    // mixes a valid two-byte sequence with a lone F9 byte. The expected results need valid
    // sequences kept as UTF-8 and each stray byte read as Windows-1252, even inside the same
    // attribute.
    void windows1252BytesInUtf8File()
    {
        // "Padrão" written by a machine that did not encode it, and a UTF-8 "è" beside it.
        QByteArray bytes = page("", masterWith("<TfrxMemoView Name=\"M\" Width=\"100\" Height=\"18\" Text=\"Perch\xC3\xA8 pi\xF9\"/>"),
                                "PrintOptions.Printer=\"Padr\xE3o\"");
        const ReportTemplate t = TemplateLoader::loadBytes(bytes, QStringLiteral("t.fr3"));
        QCOMPARE(t.root.attribute(QStringLiteral("PrintOptions.Printer")), QStringLiteral("Padrão"));
        QCOMPARE(firstObject(t).text, QStringLiteral("Perchè più"));
        // Saved back as clean UTF-8.
        QVERIFY(TemplateSaver::toBytes(t).contains("Padr\xC3\xA3o"));
    }

    void colours_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QColor>("expected");
        // The rows cover system colour codes in two forms, the none value, a plain decimal, a
        // $-prefixed hex value and a colour name; each must resolve to the listed QColor.
        QTest::newRow("window text, new") << QByteArray("-16777208") << QColor(Qt::black);
        QTest::newRow("window text, old") << QByteArray("-2147483640") << QColor(Qt::black);
        QTest::newRow("window") << QByteArray("-16777211") << QColor(Qt::white);
        QTest::newRow("button face") << QByteArray("-16777201") << QColor(0xF0, 0xF0, 0xF0);
        QTest::newRow("none") << QByteArray("536870911") << QColor();
        QTest::newRow("red as BGR") << QByteArray("255") << QColor(Qt::red);
        QTest::newRow("blue in hex") << QByteArray("$00FF0000") << QColor(Qt::blue);
        QTest::newRow("by name") << QByteArray("clSilver") << QColor(0xC0, 0xC0, 0xC0);
    }

    void colours()
    {
        QFETCH(QByteArray, value);
        QFETCH(QColor, expected);
        const ReportTemplate t = TemplateLoader::loadBytes(
            page("", masterWith("<TfrxMemoView Name=\"M\" Width=\"100\" Height=\"18\" Color=\"" + value + "\" Font.Color=\""
                                + value + "\" ParentFont=\"False\" Text=\"x\"/>")),
            QStringLiteral("t.fr3"));
        const TemplateObject &o = firstObject(t);
        // For the none row the expected QColor is invalid, so the fill must be an invalid colour
        // too.
        QCOMPARE(o.fill, expected);
        // A font cannot be "none": it falls back to black.
        QCOMPARE(o.font.color, expected.isValid() ? expected : QColor(Qt::black));
    }

    void embeddedPictures_data()
    {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << QByteArray("TPNGObject") << QByteArray("PNG");
        QTest::newRow("bmp") << QByteArray("TBitmap") << QByteArray("BMP");
    }

    void embeddedPictures()
    {
        QFETCH(QByteArray, className);
        QFETCH(QByteArray, format);
        // One pixel in the last row and column differs from the white fill, so a decode with rows
        // flipped or shifted fails the pixel check. The 5 by 3 size is not square, so swapped
        // dimensions fail too.
        QImage img(5, 3, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setPixel(4, 2, qRgb(200, 10, 30));
        QByteArray file;
        QBuffer buf(&file);
        buf.open(QIODevice::WriteOnly);
        // The image is encoded in the row's format into memory, then wrapped by propData with the
        // matching class name.
        QVERIFY(img.save(&buf, format.constData()));
        const ReportTemplate t = TemplateLoader::loadBytes(
            page("", masterWith("<TfrxPictureView Name=\"P\" Width=\"50\" Height=\"30\" Picture.PropData=\""
                                + propData(className, file).toLatin1() + "\"/>")),
            QStringLiteral("t.fr3"));
        const TemplateObject &o = firstObject(t);
        QCOMPARE(o.kind, TemplateObject::Kind::Picture);
        QCOMPARE(o.picture.size(), QSize(5, 3));
        QCOMPARE(QColor(o.picture.pixel(4, 2)), QColor(200, 10, 30));
        // No warnings means the picture was recognised rather than skipped.
        QVERIFY(t.warnings.isEmpty());
    }

    void memoTextOldAndNew()
    {
        // The first memo uses the older Memo.Text attribute and the second the plain Text
        // attribute. Both carry XML numeric character references for CR, LF, quote, less-than,
        // ampersand and greater-than, which must come out as the literal characters.
        const ReportTemplate t = TemplateLoader::loadBytes(
            page("", masterWith("<TfrxMemoView Name=\"Old\" Width=\"100\" Height=\"18\" Memo.Text=\"a&#13;&#10;&#34;b&#34; &#60;&#38;&#62;\"/>"
                                "<TfrxMemoView Name=\"New\" Width=\"100\" Height=\"18\" Text=\"[ISC.&#34;COGN&#34;]\"/>")),
            QStringLiteral("t.fr3"));
        const auto &objects = t.pages.at(0).bands.at(0).objects;
        QCOMPARE(objects.at(0).text, QStringLiteral("a\r\n\"b\" <&>"));
        QCOMPARE(objects.at(1).text, QStringLiteral("[ISC.\"COGN\"]"));
    }

    void scriptsAndEventsOnlyWarn()
    {
        // Neither the event handler nor the non-empty script is run. Loading still succeeds, keeps
        // the object and adds one warning for each, two in all.
        const ReportTemplate t = TemplateLoader::loadBytes(
            page("", masterWith("<TfrxMemoView Name=\"M\" Width=\"100\" Height=\"18\" OnBeforePrint=\"MOnBeforePrint\" Text=\"x\"/>"),
                 "ScriptText.Text=\"procedure MOnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;end;&#13;&#10;begin&#13;&#10;end.\""),
            QStringLiteral("t.fr3"));
        QCOMPARE(t.pages.at(0).bands.at(0).objects.size(), size_t(1));
        QCOMPARE(t.warnings.size(), 2);
        QVERIFY(t.warnings.join(QLatin1Char('\n')).contains(QStringLiteral("script")));
        QVERIFY(t.warnings.join(QLatin1Char('\n')).contains(QStringLiteral("OnBeforePrint")));
        // The empty script every designer writes is no script.
        const ReportTemplate plain = TemplateLoader::loadBytes(
            page("", masterWith(""), "ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\""), QStringLiteral("t.fr3"));
        QVERIFY(plain.warnings.isEmpty());
    }

    void badFilesGiveItalianErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QByteArray("  \r\n") << QStringLiteral("è vuoto");
        // The explicit length of 16 is needed because the literal holds NUL bytes, which would
        // otherwise end it at the first one.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << QStringLiteral("non è un modello di report");
        QTest::newRow("other xml") << QByteArray("<?xml version=\"1.0\"?><html><body/></html>")
                                   << QStringLiteral("non è un modello di report");
        // Cutting the valid document at 200 bytes leaves unclosed elements, which must be reported
        // as damage rather than as a wrong format.
        QTest::newRow("truncated") << page("", masterWith("")).left(200) << QStringLiteral("è danneggiato");
        QTest::newRow("inherited") << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><inherited ParentReport=\"base.fr3\"/>")
                                   << QStringLiteral("eredita dal modello \"base.fr3\"");
        // A TfrxReport root with no report page in it.
        QTest::newRow("no page") << QByteArray("<TfrxReport Version=\"6.0\"><Datasets/></TfrxReport>")
                                 << QStringLiteral("non contiene pagine");
    }

    void badFilesGiveItalianErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // Each row must throw; QFAIL marks a load that returned normally. The message must name
        // the file as well as the fault.
        try {
            TemplateLoader::loadBytes(bytes, QStringLiteral("/x/Prova.fr3"));
            QFAIL("no error");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("Prova.fr3")), qPrintable(e.message()));
        }
    }

    void roundTripKeepsWhatItDoesNotKnow()
    {
        // Unknown attributes on the page and the root, an unknown TfrxBarCodeView element and
        // stray text between bands all have to survive a load, a save and a reload.
        const QByteArray original = page(
            "PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10,5\" Futura.Opzione=\"a&#13;&#10;&#34;b&#34; &#60;c&#62; &#38;\"",
            "<TfrxReportTitle Name=\"T\" Height=\"20\" Top=\"10\" Width=\"700\"><TfrxBarCodeView Name=\"B\" Expression=\"x\"/></TfrxReportTitle>, \r\n"
                + masterWith("<TfrxMemoView Name=\"M\" Left=\"1,5\" Width=\"100\" Height=\"18\" Ignota=\"àè\" Text=\"x\"/>"),
            "ReportOptions.Name=\"Prova\" Sconosciuto=\"1\"");
        const ReportTemplate t = TemplateLoader::loadBytes(original, QStringLiteral("t.fr3"));
        // The unknown element produces a warning naming it, but it stays in the node tree.
        QVERIFY(t.warnings.join(QString()).contains(QStringLiteral("TfrxBarCodeView")));
        const QByteArray saved = TemplateSaver::toBytes(t);
        const ReportTemplate again = TemplateLoader::loadBytes(saved, QStringLiteral("t.fr3"));

        const TemplateNode *pageNode = again.root.child(QStringLiteral("TfrxReportPage"));
        QVERIFY(pageNode);
        QCOMPARE(pageNode->attribute(QStringLiteral("Futura.Opzione")), QStringLiteral("a\r\n\"b\" <c> &"));
        QCOMPARE(again.root.attribute(QStringLiteral("Sconosciuto")), QStringLiteral("1"));
        QVERIFY(again.root.child(QStringLiteral("TfrxDataPage")));
        // Child 0 of the page node is the report title and child 1 the master band, matching the
        // order they were written.
        QVERIFY(pageNode->children().at(0).child(QStringLiteral("TfrxBarCodeView")));
        QCOMPARE(pageNode->children().at(1).children().at(0).attribute(QStringLiteral("Ignota")), QStringLiteral("àè"));
        // Numbers go out with a point, whatever the file had.
        QCOMPARE(pageNode->attribute(QStringLiteral("LeftMargin")), QStringLiteral("10.5"));
        QCOMPARE(again.pages.at(0).leftMargin, 10.5);
        // Band 1 is the master band because the title comes first; its memo's Left of 1,5 reloads
        // as 1.5.
        QCOMPARE(again.pages.at(0).bands.at(1).objects.at(0).rect.left(), 1.5);
        // Stray text between elements keeps its words only.
        QCOMPARE(pageNode->text(), QStringLiteral(","));
        // Attribute order survives, and a second round changes nothing.
        QCOMPARE(again.root.attributes(), t.root.attributes());
        // Saving the reloaded template gives the same bytes as the first save.
        QCOMPARE(TemplateSaver::toBytes(again), saved);
    }
};

QTEST_MAIN(TestTemplateLoader)
#include "tst_templateloader.moc"
