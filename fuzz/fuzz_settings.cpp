// The settings file: read some keys, write one, read them back. The written key must
// read back as written and every other key as it read before; names the file cannot
// hold must be refused with the file left as it was.
//
// Input: "section|key|value" on the first line, the file's bytes after it.
#include "app/IniFile.h"
#include "app/OrviaError.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// A memory-backed folder when there is one: each run rewrites the file. Removed at exit.
QString scratchFile()
{
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/orvia-fuzz-settings-XXXXXX"));
    return dir.filePath(QStringLiteral("OrviaNovaDemoConf.ini"));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = scratchFile();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nl = input.indexOf('\n');
    const QList<QByteArray> header = input.left(nl < 0 ? input.size() : nl).split('|');
    const QByteArray content = nl < 0 ? QByteArray() : input.mid(nl + 1);
    const QString section = QString::fromUtf8(header.value(0));
    const QString key = QString::fromUtf8(header.value(1));
    const QString value = QString::fromUtf8(header.value(2));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        abort();
    file.close();

    const QStringList sections{section, section.toUpper(), QStringLiteral("SETUP_Main"), QStringLiteral("S")};
    const QStringList keys{key, key.toLower(), QStringLiteral("Top"), QStringLiteral("A")};
    IniFile ini(path);
    QStringList before;
    for (const QString &s : sections)
        for (const QString &k : keys)
            before << (ini.valueExists(s, k) ? ini.readString(s, k, QString()) : QStringLiteral("<assente>"));

    try {
        ini.writeString(section, key, value);
    } catch (const OrviaError &) {
        if (readAll(path) != content)
            abort(); // a refused write changed the file
        return 0;
    }
    if (readAll(path).startsWith("\xEF\xBB\xBF"))
        abort();
    int i = 0;
    for (const QString &s : sections) {
        for (const QString &k : keys) {
            const QString now = ini.valueExists(s, k) ? ini.readString(s, k, QString()) : QStringLiteral("<assente>");
            const bool written = s.compare(section, Qt::CaseInsensitive) == 0 && k.compare(key, Qt::CaseInsensitive) == 0;
            if (now != (written ? value.trimmed() : before.at(i)))
                abort();
            ++i;
        }
    }
    return 0;
}
