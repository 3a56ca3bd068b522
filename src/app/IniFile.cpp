#include "app/IniFile.h"

#include "app/OrviaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QElapsedTimer>
#include <QStorageInfo>
#include <QThread>
#include <QVector>

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// One line as it stands on disk: its bytes, and the line break that ends it ("\r\n",
// "\n", or nothing on a last line without one). Lines are kept as bytes so that a write
// gives back untouched whatever another program or an old editor put there.
struct RawLine
{
    QByteArray text;
    QByteArray ending;
};

// A missing file reads as empty; `unreadable` tells an existing file that could not be read.
QVector<RawLine> readRawLines(const QString &fileName, bool *unreadable = nullptr)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (unreadable)
            *unreadable = f.exists();
        return {};
    }
    const QByteArray data = f.readAll();
    if (unreadable)
        *unreadable = f.error() != QFileDevice::NoError;
    // Editors that save "with BOM" over a file that has one already leave several marks.
    int from = 0;
    while (data.mid(from, kBom.size()) == kBom)
        from += kBom.size();
    QVector<RawLine> lines;
    while (from < data.size()) {
        const int newline = data.indexOf('\n', from);
        if (newline < 0) {
            lines.append({data.mid(from), QByteArray()});
            break;
        }
        int end = newline;
        if (end > from && data.at(end - 1) == '\r')
            --end;
        lines.append({data.mid(from, end - from), data.mid(end, newline + 1 - end)});
        from = newline + 1;
    }
    return lines;
}

// What a line means to the reader; reads and writes share it so that they always agree.
struct Parsed
{
    enum class Kind { Blank, Comment, Section, Entry, Other };
    Kind kind = Kind::Other;
    QString name;   // section or key
    QString value;
};

Parsed parse(const QByteArray &raw)
{
    const QString t = QString::fromUtf8(raw).trimmed();
    Parsed p;
    if (t.isEmpty()) {
        p.kind = Parsed::Kind::Blank;
    } else if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
        p.kind = Parsed::Kind::Section;
        p.name = t.mid(1, t.size() - 2).trimmed();
    } else if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) {
        p.kind = Parsed::Kind::Comment;
    } else if (const int eq = t.indexOf(QLatin1Char('=')); eq >= 0) {
        p.kind = Parsed::Kind::Entry;
        p.name = t.left(eq).trimmed();
        p.value = t.mid(eq + 1).trimmed();
    }
    return p;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool breaksLine(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

[[noreturn]] void fail(const QString &fileName, const QString &why)
{
    throw OrviaError(QStringLiteral("Impossibile scrivere il file delle impostazioni %1: %2")
                         .arg(QDir::toNativeSeparators(fileName), why));
}

// A full disk hides behind several errors (a lock file that cannot be filled, a short
// write, a failed flush); the free space says it plainly.
bool diskFull(const QString &folder, qint64 needed)
{
    QStorageInfo storage(folder);
    storage.refresh();
    return storage.isValid() && storage.bytesAvailable() < needed;
}

QString missingFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.exists() && info.isDir())
        return QString();
    return QStringLiteral("la cartella %1 non esiste").arg(QDir::toNativeSeparators(folder));
}

// Why a write failed, in words the operator can pass on to whoever looks after the PC.
QString writeFailure(const QFileDevice &f, const QString &folder, qint64 needed)
{
    if (const QString missing = missingFolder(folder); !missing.isEmpty())
        return missing;
    if (diskFull(folder, needed))
        return QStringLiteral("il disco è pieno");
    switch (f.error()) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("accesso negato");
    case QFileDevice::OpenError:
        return QStringLiteral("il file non può essere aperto in scrittura (%1)").arg(f.errorString());
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
        return QStringLiteral("errore durante la scrittura (%1)").arg(f.errorString());
    default:
        return f.errorString();
    }
}

QString lockFailure(const QLockFile &lock, const QString &folder)
{
    if (const QString missing = missingFolder(folder); !missing.isEmpty())
        return missing;
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        return QStringLiteral("il file è in scrittura da parte di un altro programma; riprova tra qualche secondo");
    case QLockFile::PermissionError:
        return QStringLiteral("accesso negato");
    default:
        if (diskFull(folder, 1))
            return QStringLiteral("il disco è pieno");
        return QStringLiteral("impossibile creare il file di blocco accanto al file");
    }
}

} // namespace

IniFile::IniFile(const QString &fileName)
    : m_fileName(fileName)
{
}

IniFile::~IniFile() = default;

bool IniFile::find(const QString &section, const QString &key, QString *value) const
{
    bool inSection = false;
    const QVector<RawLine> lines = readRawLines(m_fileName);
    for (const RawLine &line : lines) {
        const Parsed p = parse(line.text);
        if (p.kind == Parsed::Kind::Section) {
            inSection = sameName(p.name, section);
            continue;
        }
        if (!inSection || p.kind != Parsed::Kind::Entry || !sameName(p.name, key))
            continue;
        if (value)
            *value = p.value;
        return true;
    }
    return false;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return find(section, key, nullptr);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    QString v;
    return find(section, key, &v) ? v : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    QString v;
    if (!find(section, key, &v))
        return defaultValue;
    bool ok = false;
    const int n = v.toInt(&ok, 10);
    return ok ? n : defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeEntries(section, {{key, value}});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeEntries(const QString &section, const Entries &entries)
{
    // A line break inside a name or value would write lines that read back as something
    // else; so would names that the reader trims, or a key that reads as a section or a comment,
    // or one that starts with a byte-order mark (dropped when its line is decoded).
    if (breaksLine(section) || section.contains(QLatin1Char(']')) || section.trimmed() != section || section.isEmpty())
        fail(m_fileName, QStringLiteral("nome di sezione non valido"));
    for (const auto &e : entries) {
        const QString &key = e.first;
        if (breaksLine(key) || key.contains(QLatin1Char('=')) || key.trimmed() != key || key.isEmpty()
            || key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('#'))
            || key.startsWith(QChar(0xFEFF)))
            fail(m_fileName, QStringLiteral("nome di chiave non valido"));
        if (breaksLine(e.second))
            fail(m_fileName, QStringLiteral("il valore di %1 contiene un a capo").arg(e.first));
    }

    const QString folder = QFileInfo(m_fileName).absolutePath();
    // Two programs closing at once would each rewrite the file from what they read, and
    // the later one would drop the other's keys.
    // Polled in short steps: QLockFile's own wait doubles its pauses and can miss the
    // moments when a busy writer lets go.
    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    QElapsedTimer waited;
    waited.start();
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || waited.elapsed() >= kLockWaitMs)
            fail(m_fileName, lockFailure(lock, folder));
        QThread::msleep(10);
    }

    bool unreadable = false;
    QVector<RawLine> lines = readRawLines(m_fileName, &unreadable);
    if (unreadable)
        fail(m_fileName, QStringLiteral("il file esistente non può essere letto, e riscriverlo ne perderebbe il contenuto"));
    // New lines end the way the file's own lines do.
    QByteArray eol("\r\n");
    for (const RawLine &l : std::as_const(lines)) {
        if (!l.ending.isEmpty()) {
            eol = l.ending;
            break;
        }
    }
    const auto insertLine = [&](int at, const QByteArray &text) {
        if (at > 0 && lines.at(at - 1).ending.isEmpty())
            lines[at - 1].ending = eol;
        lines.insert(at, RawLine{text, eol});
    };

    for (const auto &e : entries) {
        const QByteArray entry = (e.first + QLatin1Char('=') + e.second).toUtf8();
        int sectionAt = -1; // the section's header
        int insertAt = -1;  // after the section's last non-blank line
        bool written = false;
        for (int i = 0; i < lines.size() && !written; ++i) {
            const Parsed p = parse(lines.at(i).text);
            if (p.kind == Parsed::Kind::Section) {
                if (sectionAt >= 0)
                    break; // the next section begins: the key is not there
                if (sameName(p.name, section)) {
                    sectionAt = i;
                    insertAt = i + 1;
                }
                continue;
            }
            if (sectionAt < 0 || p.kind == Parsed::Kind::Blank)
                continue;
            insertAt = i + 1;
            if (p.kind == Parsed::Kind::Entry && sameName(p.name, e.first)) {
                lines[i].text = entry;
                written = true;
            }
        }
        if (written)
            continue;
        if (sectionAt >= 0) {
            insertLine(insertAt, entry);
        } else {
            if (!lines.isEmpty() && parse(lines.last().text).kind != Parsed::Kind::Blank)
                insertLine(lines.size(), QByteArray());
            insertLine(lines.size(), (QLatin1Char('[') + section + QLatin1Char(']')).toUtf8());
            insertLine(lines.size(), entry);
        }
    }

    QByteArray bytes;
    for (const RawLine &l : std::as_const(lines))
        bytes += l.text + l.ending;

    // Written beside the old file and swapped in at the end: a failure halfway never
    // leaves a truncated file behind. The explicit flush matters: data still in the
    // buffer when commit() runs may fail to reach the disk without commit() noticing.
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
        const QString why = writeFailure(f, folder, bytes.size());
        f.cancelWriting();
        fail(m_fileName, why);
    }
    if (!f.commit())
        fail(m_fileName, writeFailure(f, folder, bytes.size()));
}
