// The settings file: window geometry restored on first show, saved by the close box only.
#include "app/IniFile.h"
#include "app/OrviaError.h"
#include "app/TSettings.h"
#include "data/Tdm.h"
#include "support/ScriptedDialogs.h"
#include "support/ui/Operator.h"
#include "ui/main/TfMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    // Truncating first means a shorter content leaves none of the bytes the file held before.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A missing or unreadable file yields an empty array, so `readFile` cannot tell a missing file
// from an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds the four values passed to `applyMainGeometry`, in the order the callback receives them:
// top, left, width, height.
struct Geometry
{
    int top, left, width, height;
};

} // namespace

// Each test gets its own temporary folder and its own global `Settings` pointing into it, so
// nothing one test writes is seen by the next.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void firstShowRestoresGeometry_data();
    void firstShowRestoresGeometry();
    void geometryFitsTheScreen_data();
    void geometryFitsTheScreen();
    void closeBoxSavesGeometry();
    void outOfRangeIndexChangesNothing_data();
    void outOfRangeIndexChangesNothing();
    void loadReturnsMemoryValueButAppliesFile();
    void savingOneIndexRewritesWholeSection();
    void integerValues_data();
    void integerValues();
    void exitCommandsSaveNothing_data();
    void exitCommandsSaveNothing();
    void unwritableFolderKeepsWindowOpen();
    void writeKeepsOtherLines_data();
    void writeKeepsOtherLines();
    void byteOrderMarks_data();
    void byteOrderMarks();
    void keysThatCannotReadBackAreRefused_data();
    void keysThatCannotReadBackAreRefused();
    void twoWritersKeepAllKeys();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();

private:
    // Reset in `cleanup` only after `Settings` is deleted, so the folder outlives every object
    // that points into it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestSettings::initTestCase()
{
    // The global `dm` is made once for the whole suite and deleted in `cleanupTestCase`.
    dm = new Tdm;
}

void TestSettings::cleanupTestCase()
{
    delete dm;
    dm = nullptr;
}

void TestSettings::init()
{
    // A fresh folder means `m_path` does not exist until a test writes it. The "no file" row and
    // `exitCommandsSaveNothing` depend on this to prove that nothing created the file.
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(TSettings::kFileName);
    Settings = new TSettings(m_path);
}

void TestSettings::cleanup()
{
    // `Settings` goes first, while its folder still exists; the pointer is cleared so no later
    // test sees a dangling one.
    delete Settings;
    Settings = nullptr;
    m_dir.reset();
}

void TestSettings::firstShowRestoresGeometry_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");

    // No file: every default is 0, so the corner and the minimum size.
    QTest::newRow("no file") << QByteArray() << QPoint(0, 0) << QSize(600, 400);
    // Width and Height are absent, so they read as 0 and the window keeps the 600 by 400 size.
    QTest::newRow("only Top and Left") << QByteArray("[SETUP_Main]\r\nTop=30\r\nLeft=40\r\n") << QPoint(40, 30)
                                       << QSize(600, 400);
    QTest::newRow("all four") << QByteArray("[SETUP_Main]\r\nTop=10\r\nLeft=20\r\nWidth=800\r\nHeight=500\r\n")
                              << QPoint(20, 10) << QSize(800, 500);
    // Keys under [OTHER] do not count. Top is missing from SETUP_Main, so y is 0 although the
    // other section holds Top=70.
    QTest::newRow("other section ignored")
        << QByteArray("[OTHER]\r\nTop=70\r\nWidth=900\r\n[SETUP_Main]\r\nLeft=5\r\n") << QPoint(5, 0) << QSize(600, 400);
    // "8OO" holds letters, not zeros, so Width falls back to 0 and then to the 600 minimum. The
    // file also uses bare line feeds, which the reader accepts.
    QTest::newRow("width not a number") << QByteArray("[SETUP_Main]\nTop=1\nLeft=2\nWidth=8OO\nHeight=450\n")
                                        << QPoint(2, 1) << QSize(600, 450);
}

void TestSettings::firstShowRestoresGeometry()
{
    QFETCH(QByteArray, file);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    // The "no file" row writes nothing, so the final check shows that reading never creates the
    // file.
    if (!file.isEmpty())
        writeFile(m_path, file);

    TfMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // `pos()` is x, y, so Left lands in x and Top in y.
    QCOMPARE(w.pos(), position);
    QCOMPARE(w.size(), size);
    // Reading never fills the in-memory array.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(Settings->fFormPosMain[i], 0);
    // Showing the window and reading the geometry leave a missing file missing.
    if (file.isEmpty())
        QVERIFY(!QFile::exists(m_path));
}

void TestSettings::geometryFitsTheScreen_data()
{
    QTest::addColumn<QRect>("saved"); // left, top, width, height as stored
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");

    // The frame of this platform adds 2 pixels on each side to the size given to resize().
    QTest::newRow("big window on the small screen") << QRect(1700, 50, 1400, 950) << QPoint(1600, 0)
                                                    << QSize(1020, 764);
    // The large screen is 1600 wide, so a window 800 wide plus its 4 frame pixels can start no
    // further right than 1600 - 804 = 796.
    QTest::newRow("past the right edge") << QRect(1000, 100, 800, 500) << QPoint(796, 100) << QSize(800, 500);
    // The large screen is 1100 high, so 1100 - (500 + 4) gives y = 596.
    QTest::newRow("below the bottom") << QRect(10, 900, 800, 500) << QPoint(10, 596) << QSize(800, 500);
    // No screen holds 5000, 3000. The window is brought onto the large screen's bottom-right
    // corner: 1600 - 704 = 896 and 1100 - 454 = 646.
    QTest::newRow("screen no longer attached") << QRect(5000, 3000, 700, 450) << QPoint(896, 646) << QSize(700, 450);
    // Negative coordinates are clamped to the large screen's origin, and the size is kept.
    QTest::newRow("above and left of every screen") << QRect(-400, -50, 700, 450) << QPoint(0, 0) << QSize(700, 450);
}

void TestSettings::geometryFitsTheScreen()
{
    QFETCH(QRect, saved);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    const auto screens = QGuiApplication::screens();
    // The expected numbers only hold for the layout `main` builds through the offscreen plugin's
    // config file; any other layout skips the test.
    if (screens.size() != 2 || screens.at(1)->geometry() != QRect(1600, 0, 1024, 768))
        QSKIP("needs the two offscreen screens that this suite's main sets up");
    // The file stores Top before Left, so `saved.top()` (y) goes first although the row lists left
    // first.
    writeFile(m_path, QStringLiteral("[SETUP_Main]\r\nTop=%1\r\nLeft=%2\r\nWidth=%3\r\nHeight=%4\r\n")
                          .arg(saved.top())
                          .arg(saved.left())
                          .arg(saved.width())
                          .arg(saved.height())
                          .toUtf8());

    TfMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.pos(), position);
    QCOMPARE(w.size(), size);
    // Whole on one screen, status bar included.
    bool whole = false;
    // `frameGeometry` includes the window frame, and `availableGeometry` leaves out areas the
    // platform reserves, so passing means the whole frame is visible on a single screen.
    for (QScreen *s : screens)
        whole = whole || s->availableGeometry().contains(w.frameGeometry());
    QVERIFY(whole);
}

void TestSettings::closeBoxSavesGeometry()
{
    // Records every message box, so the test can check that closing showed none.
    ScriptedDialogs dialogs;
    TfMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.move(15, 25);
    w.resize(700, 450);
    QVERIFY(w.close());
    QVERIFY(dialogs.shown.isEmpty());

    // A default of -1 makes a missing key fail the comparison rather than pass as 0.
    IniFile ini(m_path);
    // Compared with the position the window really has after `move`, not with the requested 15,
    // 25.
    QCOMPARE(ini.readInteger(QStringLiteral("SETUP_Main"), QStringLiteral("Top"), -1), w.pos().y());
    QCOMPARE(ini.readInteger(QStringLiteral("SETUP_Main"), QStringLiteral("Left"), -1), w.pos().x());
    QCOMPARE(ini.readInteger(QStringLiteral("SETUP_Main"), QStringLiteral("Width"), -1), 700);
    QCOMPARE(ini.readInteger(QStringLiteral("SETUP_Main"), QStringLiteral("Height"), -1), 450);

    // The next start puts the window back where it was.
    TfMain again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.pos(), w.pos());
    QCOMPARE(again.size(), QSize(700, 450));
}

void TestSettings::outOfRangeIndexChangesNothing_data()
{
    // Valid indexes are 0 to 3; one row falls just below that range and one just above.
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("4") << 4;
}

void TestSettings::outOfRangeIndexChangesNothing()
{
    QFETCH(int, index);
    writeFile(m_path, "[SETUP_Main]\r\nTop=11\r\nLeft=22\r\nWidth=800\r\nHeight=600\r\n");
    const QByteArray before = readFile(m_path);
    int applied = 0;
    // Replacing the hook lets the test count any geometry application without moving a window.
    Settings->applyMainGeometry = [&](int, int, int, int) { ++applied; };

    // A getter given an index out of range answers -1, without applying anything or reading the
    // file.
    QCOMPARE(Settings->FormPosMain(index), -1);
    Settings->setFormPosMain(index, 1234);

    QCOMPARE(applied, 0);
    // The file is byte-for-byte the same, so the setter wrote nothing.
    QCOMPARE(readFile(m_path), before);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(Settings->fFormPosMain[i], 0);
}

void TestSettings::loadReturnsMemoryValueButAppliesFile()
{
    writeFile(m_path, "[SETUP_Main]\r\nTop=99\r\nLeft=98\r\nWidth=970\r\nHeight=960\r\n");
    Geometry got{-1, -1, -1, -1};
    int applied = 0;
    Settings->applyMainGeometry = [&](int t, int l, int w, int h) {
        got = {t, l, w, h};
        ++applied;
    };

    // The getter passes the file's four values to the hook but returns the in-memory array entry,
    // which stays 0 because reading never fills the array.
    QCOMPARE(Settings->TopMain(), 0);
    QCOMPARE(applied, 1);
    QCOMPARE(got.top, 99);
    QCOMPARE(got.left, 98);
    QCOMPARE(got.width, 970);
    QCOMPARE(got.height, 960);

    // Whatever the index, all four values are applied.
    QCOMPARE(Settings->HeightMain(), 0);
    QCOMPARE(applied, 2);

    // After the setter, both the returned width and the width last given to the hook are 555.
    Settings->setWidthMain(555);
    QCOMPARE(Settings->WidthMain(), 555);
    QCOMPARE(got.width, 555);
}

void TestSettings::savingOneIndexRewritesWholeSection()
{
    // What the file held before does not matter: the section takes the array's values.
    writeFile(m_path, "[OTHER]\r\nKeep=1\r\n[SETUP_Main]\r\nTop=50\r\nLeft=60\r\nHeight=70\r\n");
    // Index 2 is Width. Top, Left and Height are written from the array, which holds 0, so the
    // file's 50, 60 and 70 are overwritten.
    Settings->SaveFormPosMain(2, 900);

    QCOMPARE(Settings->fFormPosMain[2], 900);
    IniFile ini(m_path);
    const QString s = TSettings::kSection;
    QCOMPARE(ini.readInteger(s, QStringLiteral("Top"), -1), 0);
    QCOMPARE(ini.readInteger(s, QStringLiteral("Left"), -1), 0);
    QCOMPARE(ini.readInteger(s, QStringLiteral("Width"), -1), 900);
    QCOMPARE(ini.readInteger(s, QStringLiteral("Height"), -1), 0);
    // Sections other than the settings section survive the rewrite.
    QCOMPARE(ini.readInteger(QStringLiteral("OTHER"), QStringLiteral("Keep"), -1), 1);

    // A fresh file gets all four keys in one section.
    QFile::remove(m_path);
    // With no file at all, the save creates one section holding the keys in the order Top, Left,
    // Width, Height.
    TSettings fresh(m_path);
    fresh.SaveFormPosMain(2, 640);
    const QString text = QString::fromUtf8(readFile(m_path));
    QCOMPARE(text.count(QStringLiteral("[SETUP_Main]")), 1);
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Top=0\\s+Left=0\\s+Width=640\\s+Height=0"))),
             qPrintable(text));
}

void TestSettings::integerValues_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");
    // Each value that is not a whole number in int range gives back the default, 7.
    QTest::newRow("plain") << QByteArray("42") << 42;
    QTest::newRow("negative") << QByteArray("-8") << -8;
    QTest::newRow("blanks around") << QByteArray("  17  ") << 17;
    QTest::newRow("letters") << QByteArray("12a") << 7;
    QTest::newRow("empty") << QByteArray("") << 7;
    QTest::newRow("decimal point") << QByteArray("3.5") << 7;
    // Eleven digits exceed a 32-bit int, so the default is returned rather than a truncated
    // number.
    QTest::newRow("too large") << QByteArray("99999999999") << 7;
}

void TestSettings::integerValues()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    writeFile(m_path, "[SETUP_Main]\nWidth=" + stored + "\n");
    IniFile ini(m_path);
    // The section name and key are given in other letter cases than the file uses, so lookup
    // ignores case.
    QCOMPARE(ini.readInteger(QStringLiteral("setup_main"), QStringLiteral("WIDTH"), 7), expected);
}

void TestSettings::exitCommandsSaveNothing_data()
{
    QTest::addColumn<QString>("command");
    // Each value is the object name of an action or a button in the main window.
    QTest::newRow("Esci") << QStringLiteral("Esci1");
    QTest::newRow("Forza la chiusura, Sì") << QStringLiteral("Forzachiusuraprogramma1");
    QTest::newRow("login box exit button") << QStringLiteral("bCloseConn3");
}

void TestSettings::exitCommandsSaveNothing()
{
    QFETCH(QString, command);
    ScriptedDialogs dialogs;
    // Any confirmation the command asks for, such as forcing the program to close, is answered
    // Yes.
    dialogs.answer(Dialogs::Answer::Yes);
    TfMain w;
    int ended = 0;
    // Replacing `endProgram` keeps the test process alive and counts how many times the program
    // would have ended.
    w.endProgram = [&] { ++ended; };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    Operator op(&w);
    // An action is triggered; any other name is taken as a button to click.
    if (w.findChild<QAction *>(command))
        QVERIFY(op.trigger(command));
    else
        QVERIFY(op.click(command));

    QCOMPARE(ended, 1);
    // None of the exit paths writes the settings file; only the close box saves.
    QVERIFY(!QFile::exists(m_path));
}

void TestSettings::unwritableFolderKeepsWindowOpen()
{
    // A "folder" that is really a file: no account, root included, can write below it.
    const QString blocker = m_dir->filePath(QStringLiteral("ProgramFolder"));
    writeFile(blocker, "not a folder");
    // The global settings are swapped for ones whose folder cannot exist, so the save that the
    // close box makes must fail.
    delete Settings;
    Settings = new TSettings(blocker + QLatin1Char('/') + TSettings::kFileName);

    ScriptedDialogs dialogs;
    TfMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // A failed save refuses the close: the window stays visible, and exactly one error box with an
    // Ok button explains why.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(dialogs.shown.size(), 1);
    const auto &box = dialogs.last();
    QCOMPARE(box.caption, QStringLiteral("OrviaDemo_portable"));
    QCOMPARE(box.icon, Dialogs::Icon::Error);
    QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
    QVERIFY2(box.text.startsWith(QStringLiteral("Impossibile scrivere il file delle impostazioni ")), qPrintable(box.text));
    QVERIFY(box.text.contains(TSettings::kFileName));
    QVERIFY(box.text.endsWith(QLatin1Char('.')));
}

void TestSettings::writeKeepsOtherLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // once the width 640 is saved

    // Bytes outside the keys the save writes are copied unchanged. The indented "  Top = 5"
    // becomes "Top=0". The missing keys are added after the section's last line, Font, in the
    // order Left, Width, Height.
    QTest::newRow("bytes that are not UTF-8 elsewhere")
        << QByteArray("; configurazione di Citt\xE0 \xFF\r\n[ALTRO]\r\nNome=Citt\xE0\r\n\r\n"
                      "[SETUP_Main]\r\n  Top = 5\r\nFont=Tahoma \xE8\r\n")
        << QByteArray("; configurazione di Citt\xE0 \xFF\r\n[ALTRO]\r\nNome=Citt\xE0\r\n\r\n"
                      "[SETUP_Main]\r\nTop=0\r\nFont=Tahoma \xE8\r\nLeft=0\r\nWidth=640\r\nHeight=0\r\n");
    // A file that uses only line feeds keeps them, and the trailing "# fine" line stays after the
    // section.
    QTest::newRow("line feeds only")
        << QByteArray("[SETUP_Main]\nTop=1\nLeft=2\nWidth=3\nHeight=4\n# fine\n")
        << QByteArray("[SETUP_Main]\nTop=0\nLeft=0\nWidth=640\nHeight=0\n# fine\n");
    // The last line gains a CRLF, then a blank line, then a new section written with CRLF.
    QTest::newRow("no line break at the end")
        << QByteArray("[ALTRO]\r\nA=1")
        << QByteArray("[ALTRO]\r\nA=1\r\n\r\n[SETUP_Main]\r\nTop=0\r\nLeft=0\r\nWidth=640\r\nHeight=0\r\n");
    // The lowercase header is reused, and Width is replaced where it stands. The other keys follow
    // it, before the blank line that comes ahead of [DOPO].
    QTest::newRow("other section after")
        << QByteArray("[setup_main]\r\nWidth=9\r\n\r\n[DOPO]\r\nX=\xC0\r\n")
        << QByteArray("[setup_main]\r\nWidth=640\r\nTop=0\r\nLeft=0\r\nHeight=0\r\n\r\n[DOPO]\r\nX=\xC0\r\n");
}

void TestSettings::writeKeepsOtherLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    writeFile(m_path, before);
    Settings->SaveFormPosMain(2, 640);
    // Compared byte for byte, so any change in line endings or spacing fails the row.
    QCOMPARE(readFile(m_path), after);
}

void TestSettings::keysThatCannotReadBackAreRefused_data()
{
    QTest::addColumn<QString>("key");
    // Written at the start of a line, this key would read back as a section header.
    QTest::newRow("reads as a section") << QStringLiteral("[S]A");
    QTest::newRow("reads as a comment") << QStringLiteral("; A");
    QTest::newRow("holds the separator") << QStringLiteral("A=B");
    // The reader trims blanks, so " A" would read back as "A".
    QTest::newRow("trimmed by the reader") << QStringLiteral(" A");
    // Decoding a line drops a byte-order mark at its start, so the key would read back
    // without it.
    QTest::newRow("byte-order mark first") << QString(QChar(0xFEFF)) + QStringLiteral("A");
}

void TestSettings::keysThatCannotReadBackAreRefused()
{
    QFETCH(QString, key);
    const QByteArray before("[SETUP_Main]\r\nTop=3\r\n");
    writeFile(m_path, before);
    IniFile ini(m_path);
    try {
        // A refused key must raise `OrviaError` before anything is written, so the file stays
        // unchanged.
        ini.writeString(TSettings::kSection, key, QStringLiteral("1"));
        QFAIL("the key was written");
    } catch (const OrviaError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("nome di chiave non valido")), qPrintable(e.message()));
    }
    QCOMPARE(readFile(m_path), before);
}

void TestSettings::byteOrderMarks_data()
{
    QTest::addColumn<int>("marks");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void TestSettings::byteOrderMarks()
{
    QFETCH(int, marks);
    // One to three byte-order marks sit before the header. The read has to skip all of them to
    // find the section.
    writeFile(m_path, QByteArray("\xEF\xBB\xBF").repeated(marks) + "[SETUP_Main]\r\nTop=3\r\n");
    IniFile ini(m_path);
    QCOMPARE(ini.readInteger(TSettings::kSection, QStringLiteral("Top"), -1), 3);

    // The write finds the same section the read found, and leaves no mark behind.
    Settings->SaveFormPosMain(0, 9);
    // Index 0 is Top, so Top=9. The other keys come from the array, which holds 0, and no mark
    // remains at the start.
    QCOMPARE(readFile(m_path), QByteArray("[SETUP_Main]\r\nTop=9\r\nLeft=0\r\nWidth=0\r\nHeight=0\r\n"));
}

void TestSettings::twoWritersKeepAllKeys()
{
    // Two programs, each writing its own keys into one file as fast as it can.
    const int count = 40;
    QProcess first, second;
    // Each writer is this same test binary started again; `main` sees the variable and runs the
    // writer loop instead of the tests.
    const auto start = [&](QProcess &p, const QString &prefix) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVIA_TEST_INI_WRITER"),
                   QStringLiteral("%1|%2|%3").arg(m_path, prefix).arg(count));
        p.setProcessEnvironment(env);
        // Forwarding the channels lets a child's error message appear in this test's output.
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), {});
    };
    start(first, QStringLiteral("A"));
    start(second, QStringLiteral("B"));
    // Each writer gets up to 60 s and must exit normally with code 0. Exit code 1 means an
    // `OrviaError` was caught.
    for (QProcess *p : {&first, &second}) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }

    IniFile ini(m_path);
    QStringList lost;
    // All 80 keys, A0 to A39 and B0 to B39, must read back with their own number; any missing or
    // wrong key is listed in the failure message.
    for (const QString prefix : {QStringLiteral("A"), QStringLiteral("B")})
        for (int i = 0; i < count; ++i)
            if (ini.readInteger(QStringLiteral("GARA"), prefix + QString::number(i), -1) != i)
                lost << prefix + QString::number(i);
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(QLatin1Char(' '))));
    // No lock file may be left behind once both writers have finished.
    QVERIFY(!QFile::exists(m_path + QStringLiteral(".lock")));
}

void TestSettings::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<int>("freePages");
    QTest::addColumn<int>("fileSize");
    // No free page at all, and a file with only its header lines.
    QTest::newRow("no room at all") << 0 << 0;
    // One free 4096-byte page and a file padded to at least 12000 bytes, so the new copy cannot
    // fit.
    QTest::newRow("room for less than the file") << 1 << 12000;
}

void TestSettings::fullDiskKeepsOldFile()
{
    QFETCH(int, freePages);
    QFETCH(int, fileSize);
    if (geteuid() != 0)
        QSKIP("a full disk is made by mounting a small tmpfs, which needs root");
    const QString disk = m_dir->filePath(QStringLiteral("disco"));
    QVERIFY(QDir().mkpath(disk));
    QProcess mount;
    // A tmpfs of 256 KB gives a disk small enough to fill quickly.
    mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=256k"), QStringLiteral("tmpfs"), disk});
    if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("this machine does not let the test mount a tmpfs: %1")
                             .arg(QString::fromLocal8Bit(mount.readAllStandardError()).trimmed())));
    // The destructor runs on every way out of the test, including QSKIP, QVERIFY and QFAIL
    // returns, so the tmpfs is always lazily unmounted.
    struct Unmount
    {
        QString path;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), path}); }
    } unmount{disk};

    QByteArray old("[SETUP_Main]\r\nTop=1\r\nLeft=2\r\nWidth=800\r\nHeight=600\r\n[ALTRO]\r\n");
    // Comment lines are added until the file reaches the row's size.
    while (old.size() < fileSize)
        old += "; una riga di commento che il programma non tocca\r\n";
    const QString path = disk + QLatin1Char('/') + TSettings::kFileName;
    writeFile(path, old);

    // Fill the disk page by page, then give back what the row asks for.
    QStringList fillers;
    // Files of 4096 bytes are written until a write or a flush fails. The failing file stays in
    // `fillers`. Since 256 KB holds only about 64 such pages, the i < 1000 check only guards
    // against a disk that never fills.
    for (int i = 0;; ++i) {
        QFile f(disk + QStringLiteral("/riempi%1").arg(i));
        QVERIFY(f.open(QIODevice::WriteOnly));
        fillers << f.fileName();
        if (f.write(QByteArray(4096, 'x')) != 4096 || !f.flush())
            break;
        QVERIFY(i < 1000);
    }
    // Removes freePages + 1 files: the last, partly written one, plus freePages full ones. With 0,
    // only the failed file goes.
    for (int i = 0; i <= freePages; ++i)
        QVERIFY(QFile::remove(fillers.takeLast()));

    // A local `TSettings` on the full disk, apart from the global one in the test folder.
    TSettings settings(path);
    try {
        settings.SaveFormPosMain(0, 99);
        QFAIL("the write on a full disk was reported as done");
    } catch (const OrviaError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Impossibile scrivere il file delle impostazioni ")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().endsWith(QStringLiteral("il disco è pieno")), qPrintable(e.message()));
    }
    // The failed save leaves the old file byte for byte as it was.
    QCOMPARE(readFile(path), old);
    // No half-written copy or lock is left to fill the disk further.
    QStringList left = QDir(disk).entryList(QDir::Files);
    // Once the fillers are set aside, the settings file must be the only file on the disk.
    for (const QString &f : std::as_const(fillers))
        left.removeOne(QFileInfo(f).fileName());
    QCOMPARE(left, QStringList{TSettings::kFileName});
}

int main(int argc, char **argv)
{
    // One of the programs of twoWritersKeepAllKeys: "file|prefix|count".
    if (qEnvironmentVariableIsSet("ORVIA_TEST_INI_WRITER")) {
        // `a.value` gives an empty string for a missing part, so a malformed variable yields an
        // empty path and a count of 0 rather than an index error.
        const QStringList a = qEnvironmentVariable("ORVIA_TEST_INI_WRITER").split(QLatin1Char('|'));
        try {
            IniFile ini(a.value(0));
            // Each key is written in its own `writeInteger` call, so the two processes' writes
            // interleave.
            for (int i = 0; i < a.value(2).toInt(); ++i)
                ini.writeInteger(QStringLiteral("GARA"), a.value(1) + QString::number(i), i);
        } catch (const OrviaError &e) {
            // An error ends the writer with code 1, which the parent's exit-code check reports.
            fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }

    // A large screen with a small one to its right, as when the program moves from the
    // office monitor to a laptop.
    QTemporaryDir dir;
    // The screen layout is written to a temporary JSON file that the offscreen platform reads when
    // the application starts.
    const QString layout = dir.filePath(QStringLiteral("screens.json"));
    QFile file(layout);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [
        {"name": "large", "x": 0, "y": 0, "width": 1600, "height": 1100, "logicalDpi": 96},
        {"name": "small", "x": 1600, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96}]})");
    file.close();
    // The layout is attached only when the offscreen platform is already chosen; on any other
    // platform `geometryFitsTheScreen` skips.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + layout.toLocal8Bit());
    // The platform variable must be set before `QApplication` is built, since the platform and its
    // screens are created there.
    QApplication app(argc, argv);
    TestSettings suite;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&suite, argc, argv);
}
#include "tst_settings.moc"
