#include "app/IniFile.h"

#include "app/OrviaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

// Lines as they stand in the file; an unreadable or missing file reads as empty.
QStringList readLines(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString content = QString::fromUtf8(f.readAll());
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    QStringList lines = content.split(QLatin1Char('\n'));
    for (QString &l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The name of a "[section]" line, or a null string for any other line.
QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Why a write failed, in words the operator can pass on to whoever looks after the PC.
QString writeFailure(const QFileDevice &f)
{
    const QFileInfo info(f.fileName());
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists() || !folder.isDir())
        return QStringLiteral("la cartella %1 non esiste").arg(QDir::toNativeSeparators(info.absolutePath()));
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

} // namespace

IniFile::IniFile(const QString &fileName)
    : m_fileName(fileName)
{
}

IniFile::~IniFile() = default;

bool IniFile::find(const QString &section, const QString &key, QString *value) const
{
    bool inSection = false;
    const QStringList lines = readLines(m_fileName);
    for (const QString &line : lines) {
        const QString name = sectionName(line);
        if (!name.isNull()) {
            inSection = sameName(name, section);
            continue;
        }
        if (!inSection)
            continue;
        const QString t = line.trimmed();
        if (t.isEmpty() || isComment(t))
            continue;
        const int eq = t.indexOf(QLatin1Char('='));
        if (eq < 0 || !sameName(t.left(eq).trimmed(), key))
            continue;
        if (value)
            *value = t.mid(eq + 1).trimmed();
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
    QStringList lines = readLines(m_fileName);
    const QString entry = key + QLatin1Char('=') + value;

    int sectionAt = -1;   // line of the section header
    int insertAt = -1;    // after the section's last non-blank line
    bool written = false;
    for (int i = 0; i < lines.size() && !written; ++i) {
        const QString name = sectionName(lines.at(i));
        if (!name.isNull()) {
            if (sectionAt >= 0)
                break; // the next section begins: the key is not there
            if (sameName(name, section)) {
                sectionAt = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionAt < 0)
            continue;
        const QString t = lines.at(i).trimmed();
        if (t.isEmpty())
            continue;
        insertAt = i + 1;
        if (isComment(t))
            continue;
        const int eq = t.indexOf(QLatin1Char('='));
        if (eq >= 0 && sameName(t.left(eq).trimmed(), key)) {
            lines[i] = entry;
            written = true;
        }
    }
    if (!written) {
        if (sectionAt >= 0) {
            lines.insert(insertAt, entry);
        } else {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
            lines.append(entry);
        }
    }

    // Written beside the old file and swapped in at the end: a failure halfway never
    // leaves a truncated file behind.
    QSaveFile f(m_fileName);
    QByteArray bytes;
    for (const QString &l : std::as_const(lines))
        bytes += l.toUtf8() + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        const QString why = writeFailure(f);
        throw OrviaError(QStringLiteral("Impossibile scrivere il file delle impostazioni %1: %2")
                             .arg(QDir::toNativeSeparators(m_fileName), why));
    }
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}
