// The report template: load a file as the report folder may hold it, save it and load it
// back (the second save must give the same bytes), then run it over a few rows of every
// report dataset, lay out its first pages and paint the first one.
//
// Input: the bytes of a template file.
#include "reports/MemoryDataSource.h"
#include "reports/PagePainter.h"
#include "reports/ReportEngine.h"
#include "reports/TemplateLoader.h"
#include "reports/TemplateSaver.h"

#include <QDate>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

namespace {

ReportDataSources sources()
{
    ReportDataSources s;
    const QList<QPair<QString, QStringList>> sets{
        {QStringLiteral("ISC"), ReportDataSources::iscFields()},
        {QStringLiteral("SCU"), ReportDataSources::scuFields()},
        {QStringLiteral("CLA"), ReportDataSources::claFields()},
    };
    for (const auto &set : sets) {
        auto src = std::make_shared<MemoryDataSource>(set.first, set.second);
        for (int r = 0; r < 3; ++r) {
            QVariantList row;
            for (int f = 0; f < set.second.size(); ++f) {
                switch ((r + f) % 4) {
                case 0: row << QStringLiteral("TESTO %1 àè").arg(r); break;
                case 1: row << r * 10 + f; break;
                case 2: row << QDate(1970 + r, 1 + f % 12, 1 + f); break;
                default: row << QVariant(); break;
                }
            }
            src->addRow(row);
        }
        s.add(src);
    }
    return s;
}

} // namespace

// The application below is never torn down, so at exit the font libraries still hold
// what they set up once for the whole process (fontconfig's parsed configuration among
// it). Leaks are looked for after every input instead, where a leak would be ours.
extern "C" const char *__lsan_default_options()
{
    return "leak_check_at_exit=0";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Text is measured with the font database of a GUI application. It lives for the whole
    // run and is never torn down: its font caches stay reachable, not leaked.
    static QGuiApplication *app = new QGuiApplication(*argc, *argv);
    Q_UNUSED(app);
    // The font libraries set themselves up on first use and keep that for the whole run:
    // done here, it is not taken for a leak of the first input.
    QImage warm(8, 8, QImage::Format_RGB32);
    QPainter p(&warm);
    for (const char *family : {"Arial", "Times New Roman", "Courier New", "Sans"}) {
        TemplateFont f;
        f.name = QString::fromLatin1(family);
        p.setFont(f.toQFont());
        p.drawText(0, 8, QStringLiteral("àè"));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ReportTemplate tpl;
    try {
        tpl = TemplateLoader::loadBytes(bytes, QStringLiteral("fuzz.fr3"));
    } catch (const ReportError &) {
        return 0; // refused with a message: what the operator would see
    }
    const QByteArray saved = TemplateSaver::toBytes(tpl);
    ReportTemplate again;
    try {
        again = TemplateLoader::loadBytes(saved, QStringLiteral("fuzz.fr3"));
    } catch (const ReportError &) {
        abort(); // what was saved must load
    }
    if (TemplateSaver::toBytes(again) != saved)
        abort();

    try {
        static const ReportDataSources rows = sources();
        ReportEngine engine(tpl, rows);
        engine.setProgressHandler([](const ReportProgress &p) { return p.pagesDone < 3 && p.rowsDone < 50; });
        PreparedPage page;
        if (engine.nextPage(page))
            PagePainter::toImage(page, 8);
    } catch (const ReportError &) {
    }
    return 0;
}
