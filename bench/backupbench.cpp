// The backup copy of a large member database, checked as the program checks it (restored
// into a temporary database and counted), one line each: "name value unit".
//   orvia-backupbench <members.fdb>

#include "backup/DatabaseBackup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: orvia-backupbench <members.fdb>\n";
        return 2;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    DatabaseBackup::Result result;
    try {
        result = DatabaseBackup::backup(database, dir.filePath(QStringLiteral("ORVIA-bench.fbk")));
    } catch (const std::exception &e) {
        err << "backup failed: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    QTextStream out(stdout);
    out << "backup_100k_s " << QString::number(seconds, 'f', 2) << " s\n";
    out << "backup_100k_file_mb " << QString::number(double(result.size) / (1024.0 * 1024.0), 'f', 1) << " MB\n";
    out << "backup_100k_members " << result.counts.value(QStringLiteral("ISC")) << " rows\n";
    return 0;
}
