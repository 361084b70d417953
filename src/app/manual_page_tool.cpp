// Writes the program's manual page, made from its --help text, at build time:
//   jpegbatch_manual OUTPUT VERSION DATE
#include "app/command_line.h"
#include "app/manual_page.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: jpegbatch_manual OUTPUT VERSION DATE\n", stderr);
        return 2;
    }
    const ManualPageHead head{QStringLiteral("jpegbatch"),
                              QStringLiteral("resize many JPEG photos in one run"),
                              arguments.at(2), arguments.at(3)};
    QSaveFile file(arguments.at(1));
    if (!file.open(QIODevice::WriteOnly) || file.write(ManualPage(UsageText(), head).toUtf8()) < 0 ||
        !file.commit()) {
        std::fprintf(stderr, "jpegbatch_manual: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
