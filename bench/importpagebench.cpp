// Figures of the window, one line each: "name value unit".
//   orvia-importpagebench
// Loads a 100,000-line national-layout semicolon file on the import page, as the
// operator does with "Seleziona file...", and measures the longest time the window
// went without turning its event loop (no repaint, no click answered meanwhile).
#include "app/Dialogs.h"
#include "ui/import/ImportTab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kLines = 100000;

// Answers the file chooser with the bench's file; nothing else is asked.
class FileDialogs : public Dialogs
{
public:
    explicit FileDialogs(QString path) : m_path(std::move(path)) {}
    Answer messageBox(const QString &, const QString &text, Icon, Buttons) override
    {
        QTextStream(stderr) << "importpagebench: unexpected message: " << text << "\n";
        return Answer::No;
    }
    void showMessage(const QString &) override {}
    QString openFileName(const QString &, const QString &, const QString &) override { return m_path; }
    void popupMenu(QObject *, const QPoint &) override {}
    void beginWait() override {}
    void endWait() override {}

private:
    QString m_path;
};

QString writeNationalFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray chunk = "Tipologia;C.F.;Cognome;Nome;Data nascita;Settore;Prov.;Data iscrizione;N. iscrizione;Ufficio;"
                       "Materia;Ruolo-qualifica;Ente pagante;Pagante;Comune res.;Prov. res.;Indirizzo res.;N. civico;"
                       "CAP;Telefono;Cellulare;E-mail\r\n";
    for (int i = 0; i < kLines; ++i) {
        chunk += "ORVIA;BNC" + QByteArray::number(i).rightJustified(12, '0') + "X;Cognome" + QByteArray::number(i)
                 + ";Nome" + QByteArray::number(i % 97) + ";1970-01-01;SCUOLA;OR;2020-09-01;" + QByteArray::number(i)
                 + ";\"IC ORISTANO; sede " + QByteArray::number(i % 40) + "\";A022;DOCENTE SCUOLA PRIMARIA;TESORO;Sì;"
                 + "Oristano;OR;Via Roma;" + QByteArray::number(i % 200) + ";09170;0783 000;333 000;iscritto"
                 + QByteArray::number(i) + "@esempio.it\r\n";
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = writeNationalFile(dir.filePath(QStringLiteral("nazionale.csv")));
    FileDialogs dialogs(file);
    Dialogs::install(&dialogs);

    ImportTab page;
    page.resize(1400, 900);
    page.show();
    for (int i = 0; i < 20; ++i)
        app.processEvents();

    // A timer that wants to run every 5 ms: the gaps between its runs are the times the
    // event loop did not turn.
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            longest = std::max(longest, now - last);
        last = now;
    });

    double loadS = 0;
    QTimer::singleShot(0, [&] {
        clock.start();
        beat.start();
        QElapsedTimer t;
        t.start();
        page.bSelezionaFileClick();
        loadS = double(t.nsecsElapsed()) / 1e9;
        // The grid's first paint after the load belongs to the load.
        QTimer::singleShot(50, [&] {
            beat.stop();
            app.quit();
        });
    });
    app.exec();
    Dialogs::install(nullptr);

    const QString shown = page.LabelRowCount->text();
    if (shown != QString::number(kLines)) {
        QTextStream(stderr) << "importpagebench: the page shows " << shown << " rows, not " << kLines << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "load_100k_s " << QString::number(loadS, 'f', 2) << " s\n";
    out << "load_100k_max_gap_ms " << QString::number(double(longest) / 1e6, 'f', 1) << " ms\n";
    return 0;
}
