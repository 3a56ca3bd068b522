#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A Windows-style INI file (sections in square brackets, "key=value" lines) that keeps
// nothing in memory: every read opens the file, every write rewrites it at once. Section
// and key names compare without regard to letter case, as the operators' old files expect.
//
// A write changes only the lines of the keys it writes: every other line, comments and
// bytes that are not UTF-8 included, goes back to the file as it was. Byte-order marks at
// the start are skipped when reading and dropped when writing.
class IniFile
{
public:
    using Entries = QList<QPair<QString, QString>>;

    explicit IniFile(const QString &fileName);
    virtual ~IniFile();

    QString fileName() const { return m_fileName; }

    // A missing file, section or key yields the default.
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Also yields the default when the stored text is not a decimal integer.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool valueExists(const QString &section, const QString &key) const;

    // Creates the file or the section when needed. Throws OrviaError when the file cannot
    // be written; the file then keeps what it held before.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    // Several keys of one section in one rewrite: all of them land, or none.
    void writeEntries(const QString &section, const Entries &entries);

    // How long a write waits for another program that is writing the same file.
    static constexpr int kLockWaitMs = 5000;

private:
    bool find(const QString &section, const QString &key, QString *value) const;

    QString m_fileName;
};
