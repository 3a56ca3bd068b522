/*
 * Turns a file into text and lines. readFile reads all the bytes, decode picks the encoding, and
 * readFile then rejects an empty or binary result. lines splits the decoded text into views that
 * point into it, so the text has to outlive them.
 */
#include "import/TextFileDecoder.h"

#include "import/ImportFileError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

QString TextFileDecoder::decode(const QByteArray &bytes)
{
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
    // When a byte-order mark is present, the decoder for its encoding is used and the mark is not
    // returned.
    if (bom) {
        QStringDecoder d(*bom); // drops the mark itself
        return d.decode(bytes);
    }
    // The whole array is decoded in one pass, so hasError covers every byte; any invalid sequence
    // sends all the bytes to Windows-1252 instead.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder ansi("windows-1252");
    return ansi.decode(bytes);
}

QList<QStringView> TextFileDecoder::lines(QStringView text)
{
    QList<QStringView> out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        out << text.mid(start, i - start);
        // CR LF counts as one break: "a\r\nb\n" gives a and b, while "a\n\nb" keeps an empty line
        // between a and b.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A last line without a break is still returned.
    if (start < n)
        out << text.mid(start);
    return out;
}

QString TextFileDecoder::readFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ImportFileError(QStringLiteral("Impossibile aprire il file \"%1\": il file non esiste o non è leggibile.").arg(name));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw ImportFileError(QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(name, f.errorString()));
    const QString text = decode(bytes);
    // This is checked after decoding, so a file holding only a byte-order mark also counts as
    // empty.
    if (text.isEmpty())
        throw ImportFileError(QStringLiteral("Il file \"%1\" è vuoto: non c'è nulla da caricare.").arg(name));
    // Text files never hold NUL characters; spreadsheets and other binaries always do.
    if (text.contains(QChar(0)))
        throw ImportFileError(QStringLiteral("Il file \"%1\" non è un file di testo: controlla di aver scelto il file giusto "
                                             "(un foglio di calcolo va salvato come .xls o .xlsx).")
                                  .arg(name));
    return text;
}
