// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's manual page, made from its --help text, at build time:
//   jpegbatch_manual OUTPUT VERSION DATE [zh_CN]
// in English, as the command line speaks to a user whose language is not
// Chinese, or with zh_CN in the program's own Chinese.
#include "app/command_line.h"
#include "app/manual_page.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4 && arguments.size() != 5) {
        std::fputs("usage: jpegbatch_manual OUTPUT VERSION DATE [zh_CN]\n", stderr);
        return 2;
    }
    const bool chinese = arguments.size() == 5 && arguments.at(4) == QLatin1StringView("zh_CN");
    QTranslator english;
    if (!chinese && english.load(QStringLiteral(":/i18n/jpegbatch_en.qm")))
        QCoreApplication::installTranslator(&english);

    const app::ManualPageHead head{QStringLiteral("jpegbatch"),
                                   QStringLiteral("resize many JPEG photos in one run"),
                                   arguments.at(2), arguments.at(3)};
    QSaveFile file(arguments.at(1));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(app::ManualPage(app::UsageText(), head).toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "jpegbatch_manual: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
