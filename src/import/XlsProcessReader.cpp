/*
 * Reads spreadsheets in a separate reader process and streams the result back. In the child, serve
 * reads the file with XlsReader or XlsxReader and writes frames to its output. In the parent, read
 * starts that program and feeds its standard output to Answer, which checks each frame and
 * rebuilds the grid. Every frame is a 4-byte little-endian body length followed by the body: a
 * kind byte, then fields, with integers little-endian and strings as a byte count plus UTF-8. The
 * stream needs exactly one D frame with the dimensions before any R row frame and must end with Z;
 * P reports progress and E carries a message for the operator.
 */
#include "import/XlsProcessReader.h"

#include "import/ImportFileError.h"
#include "import/XlsReader.h"
#include "import/XlsxReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QProcess>
#include <QtEndian>

#include <optional>

namespace {

// Set by setProgram; while it is empty, program() searches for the reader.
QString g_program;

// Limits on a frame's body length and on the dimensions a D frame may announce; anything larger
// counts as damage.
constexpr quint32 kMaxFrame = 64u << 20;
constexpr quint32 kMaxColumns = 16384;
constexpr quint32 kMaxRows = 1u << 20;
// A reader that says nothing for this long is stuck in the file.
constexpr qint64 kSilenceMs = 120000;

QString damagedMessage(const QString &name)
{
    return QStringLiteral("Il file \"%1\" non si può leggere come foglio di calcolo: è danneggiato o incompleto.").arg(name);
}

// ---- writing frames (the child)

class Frame
{
public:
    // The body starts with the kind byte; each field setter appends its value and returns the
    // frame so calls can be chained.
    explicit Frame(char kind) { m_bytes.append(kind); }
    Frame &u32(quint32 v)
    {
        const quint32 le = qToLittleEndian(v);
        m_bytes.append(reinterpret_cast<const char *>(&le), sizeof le);
        return *this;
    }
    Frame &i64(qint64 v)
    {
        const qint64 le = qToLittleEndian(v);
        m_bytes.append(reinterpret_cast<const char *>(&le), sizeof le);
        return *this;
    }
    Frame &str(const QString &s)
    {
        // The prefix counts UTF-8 bytes, not characters: "è" takes two bytes and a length of 2.
        const QByteArray utf8 = s.toUtf8();
        u32(quint32(utf8.size()));
        m_bytes.append(utf8);
        return *this;
    }
    bool writeTo(QIODevice &out) const
    {
        // Example: Frame('Z') writes five bytes, the length 1 followed by 'Z'. A short write on
        // either part returns false.
        const quint32 le = qToLittleEndian(quint32(m_bytes.size()));
        return out.write(reinterpret_cast<const char *>(&le), sizeof le) == qint64(sizeof le)
               && out.write(m_bytes) == m_bytes.size();
    }

private:
    QByteArray m_bytes;
};

// ---- reading frames (the parent)

// Reads one frame's fields; any read past its end marks it broken.
class FrameReader
{
public:
    explicit FrameReader(QByteArrayView bytes) : m_bytes(bytes) {}
    bool broken() const { return m_broken; }
    bool atEnd() const { return m_at == m_bytes.size(); }
    // An empty body gives '\0', which no frame kind uses, so it falls into the damaged case.
    char kind() { return take(1) ? m_bytes[m_at - 1] : '\0'; }
    quint32 u32()
    {
        quint32 v = 0;
        if (take(sizeof v))
            v = qFromLittleEndian<quint32>(m_bytes.data() + m_at - sizeof v);
        return v;
    }
    qint64 i64()
    {
        qint64 v = 0;
        if (take(sizeof v))
            v = qFromLittleEndian<qint64>(m_bytes.data() + m_at - sizeof v);
        return v;
    }
    QString str()
    {
        // The byte count is read first; a count past the body's end breaks the reader and yields a
        // null string.
        const quint32 n = u32();
        if (m_broken || !take(n))
            return QString();
        return QString::fromUtf8(m_bytes.data() + m_at - n, qsizetype(n));
    }

private:
    bool take(quint64 n)
    {
        // The values are compared as 64-bit numbers so a huge u32 count cannot wrap; once the
        // reader is broken, every later read fails too.
        if (m_broken || n > quint64(m_bytes.size() - m_at)) {
            m_broken = true;
            return false;
        }
        m_at += qsizetype(n);
        return true;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_broken = false;
};

// Builds the grid from the frames as they come.
class Answer
{
public:
    explicit Answer(const QString &name) : m_name(name) {}

    // Takes the complete frames at the front of `buffer`; throws for a malformed one.
    void feed(QByteArray &buffer, const LoadProgress &progress)
    {
        // Frames are parsed in place, and the consumed prefix is removed once at the end, so a
        // partial frame stays for the next chunk.
        qsizetype at = 0;
        // Parsing stops after Z. Any bytes left then stay in buffer, and both callers treat a
        // non-empty buffer as damage.
        while (!m_ended && buffer.size() - at >= 4) {
            const quint32 length = qFromLittleEndian<quint32>(buffer.constData() + at);
            // A zero or oversized length is rejected as soon as its prefix arrives, without
            // waiting for the body.
            if (length == 0 || length > kMaxFrame)
                throw ImportFileError(damagedMessage(m_name));
            if (quint64(buffer.size() - at - 4) < length)
                break;
            take(QByteArrayView(buffer.constData() + at + 4, qsizetype(length)), progress);
            at += 4 + qsizetype(length);
        }
        buffer.remove(0, at);
    }

    bool ended() const { return m_ended; }
    const std::optional<QString> &refusal() const { return m_refusal; }
    StagingTable take() { return std::move(m_grid); }

private:
    void take(QByteArrayView bytes, const LoadProgress &progress)
    {
        FrameReader r(bytes);
        switch (r.kind()) {
        case 'P': {
            const qint64 done = r.i64();
            const qint64 total = r.i64();
            // Progress is passed on only after the frame has proved well formed.
            check(r);
            if (progress)
                progress(done, total);
            break;
        }
        case 'E':
            // The refusal is only stored here; the caller throws it once the stream is done, so a
            // malformed frame arriving later is still reported as damage.
            m_refusal = r.str();
            check(r);
            break;
        case 'D': {
            const quint32 columns = r.u32();
            const quint32 rows = r.u32();
            check(r);
            // A second D frame would replace rows already received, so it counts as damage, as
            // oversized dimensions do.
            if (m_sized || columns > kMaxColumns || rows > kMaxRows)
                throw ImportFileError(damagedMessage(m_name));
            // The grid gets one more row than announced, because row 0 is the header, which the
            // stream never fills.
            m_grid = StagingTable(int(columns), int(rows) + 1);
            m_sized = true;
            break;
        }
        case 'R': {
            const quint32 row = r.u32();
            const quint32 count = r.u32();
            // A row must land between 1 and the last announced row and have no more cells than
            // there are columns. Fewer cells are allowed, since serve drops trailing empty cells.
            if (!m_sized || row < 1 || row >= quint32(m_grid.rowCount()) || count > quint32(m_grid.columnCount()))
                throw ImportFileError(damagedMessage(m_name));
            QStringList cells;
            cells.reserve(qsizetype(count));
            // Reading stops at the first broken string, and check then rejects the frame.
            for (quint32 c = 0; c < count && !r.broken(); ++c)
                cells << r.str();
            check(r);
            m_grid.setRow(int(row), cells);
            break;
        }
        case 'Z':
            check(r);
            // An end frame without dimensions would hand back an empty grid as a success.
            if (!m_sized)
                throw ImportFileError(damagedMessage(m_name));
            m_ended = true;
            break;
        default:
            throw ImportFileError(damagedMessage(m_name));
        }
    }

    void check(const FrameReader &r) const
    {
        // Each frame must be consumed exactly: missing bytes and extra bytes both mean damage.
        if (r.broken() || !r.atEnd())
            throw ImportFileError(damagedMessage(m_name));
    }

    QString m_name;
    // Stays empty until the D frame sizes it.
    StagingTable m_grid{0, 0};
    std::optional<QString> m_refusal;
    bool m_sized = false;
    bool m_ended = false;
};

// The reader program ends however the read ends.
struct Child
{
    QProcess process;
    ~Child()
    {
        // Runs on every exit from read, throws included, so a stuck or abandoned reader is killed
        // and then waited for up to five seconds.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

} // namespace

QString XlsProcessReader::program()
{
    // The search order is: the path given to setProgram, then the program next to the running
    // executable, then the build folder when that is compiled in, and finally the bare name for
    // QProcess to look up.
    if (!g_program.isEmpty())
        return g_program;
    static const QString kName = QStringLiteral("orvia-xlsreader");
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + kName;
        if (QFileInfo::exists(beside))
            return beside;
    }
#ifdef ORVIA_BUILD_PROGRAM_DIR
    return QStringLiteral(ORVIA_BUILD_PROGRAM_DIR "/") + kName;
#else
    return kName;
#endif
}

void XlsProcessReader::setProgram(const QString &path)
{
    g_program = path;
}

StagingTable XlsProcessReader::read(const QString &path, const LoadProgress &progress)
{
    const QString name = QFileInfo(path).fileName();
    Child child;
    QProcess &p = child.process;
    // Whatever the reader says on its error channel goes where ours goes.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Numbers come out as the operator writes them.
    p.start(program(), {QStringLiteral("--locale"), QLocale().name(), path}, QIODevice::ReadOnly);
    // If the program does not start within ten seconds, it is taken to be missing.
    if (!p.waitForStarted(10000))
        throw ImportFileError(QStringLiteral("Impossibile leggere il file \"%1\": manca il programma di lettura dei fogli "
                                             "di calcolo (%2) nella cartella del programma.")
                                  .arg(name, QFileInfo(program()).fileName()));
    Answer answer(name);
    QByteArray buffer;
    qint64 lastDone = 0;
    qint64 lastTotal = 0;
    // Remembers the latest figures so the idle branch below can repeat them.
    const LoadProgress report = [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
        if (progress)
            progress(done, total);
    };
    QElapsedTimer silence;
    silence.start();
    for (;;) {
        // Short waits keep the progress hook running even while the reader is silent.
        const bool arrived = p.waitForReadyRead(50);
        const QByteArray chunk = p.readAllStandardOutput();
        if (!chunk.isEmpty()) {
            buffer += chunk;
            // Any output restarts the silence timer.
            silence.start();
            answer.feed(buffer, report);
        } else if (progress) {
            // The window keeps turning while the reader works.
            progress(lastDone, lastTotal);
        }
        // The loop ends only when a wait brought nothing and the process has ended, so output
        // written just before exit is still read below.
        if (!arrived && p.state() == QProcess::NotRunning)
            break;
        // After two minutes without output the read fails, and the Child destructor then kills the
        // reader.
        if (silence.elapsed() > kSilenceMs)
            throw ImportFileError(damagedMessage(name));
    }
    // Drains whatever arrived between the last read and the end of the process.
    buffer += p.readAllStandardOutput();
    answer.feed(buffer, report);
    // A refusal comes before the exit checks: serve exits with 1 after sending it, and the
    // operator sees the reader's own message.
    if (answer.refusal())
        throw ImportFileError(*answer.refusal());
    // Success needs a normal exit with code 0, a Z frame, and no bytes after it.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !answer.ended() || !buffer.isEmpty())
        throw ImportFileError(damagedMessage(name));
    return answer.take();
}

// Applies the same frame checks to output captured in one piece; there is no process status to
// check here.
StagingTable XlsProcessReader::decode(const QByteArray &output, const QString &name)
{
    Answer answer(name);
    QByteArray buffer = output;
    answer.feed(buffer, {});
    if (answer.refusal())
        throw ImportFileError(*answer.refusal());
    if (!answer.ended() || !buffer.isEmpty())
        throw ImportFileError(damagedMessage(name));
    return answer.take();
}

// The child side. It returns 0 after Z, 1 after an E frame, and 2 when a write fails or anything
// else is thrown.
int XlsProcessReader::serve(const QString &path, QIODevice &out)
{
    try {
        const LoadProgress progress = [&out](qint64 done, qint64 total) {
            // The write results of progress frames are ignored; a broken output shows up at the
            // next D or R frame.
            Frame('P').i64(done).i64(total).writeTo(out);
        };
        StagingTable grid{0, 0};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ImportFileError(QStringLiteral("Impossibile aprire il file \"%1\": il file non esiste o non è leggibile.")
                                      .arg(QFileInfo(path).fileName()));
        // peek leaves the eight bytes unread, so the xlsx branch still gets the whole file.
        if (XlsReader::isCompoundFile(file.peek(8))) {
            file.close(); // the library reads the file itself
            grid = XlsReader::read(path, progress);
        } else {
            grid = XlsxReader::readBytes(file.readAll(), QFileInfo(path).fileName(), progress);
        }
        // Only the data rows are announced; the parent adds the header row itself.
        if (!Frame('D').u32(quint32(grid.columnCount())).u32(quint32(grid.dataRowCount())).writeTo(out))
            return 2;
        for (int r = 1; r < grid.rowCount(); ++r) {
            QStringList cells = grid.row(r);
            // Trailing empty cells are not sent, and an entirely empty row sends no frame; the
            // parent grid leaves those cells empty.
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            if (cells.isEmpty())
                continue;
            Frame row('R');
            row.u32(quint32(r)).u32(quint32(cells.size()));
            for (const QString &c : cells)
                row.str(c);
            if (!row.writeTo(out))
                return 2;
        }
        return Frame('Z').writeTo(out) ? 0 : 2;
    } catch (const ImportFileError &e) {
        // The message goes to the parent, which throws it as the load error.
        Frame('E').str(e.message()).writeTo(out);
        return 1;
    } catch (...) {
        return 2;
    }
}
