// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/terminal_texts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace app {

// Picks the terminal's language once, by laying an English translation over the built-in Chinese
// texts or loading nothing.
void InstallTerminalTexts(QCoreApplication &app)
{
    // The messages' language: LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
    const QStringList languages = QLocale::system().uiLanguages();
    // Only the most preferred language counts: Chinese listed second still gets English, as does
    // an empty list.
    if (!languages.isEmpty() && languages.first().startsWith(QLatin1StringView("zh")))
        return;
    // Parented to app, because installTranslator takes no ownership and the translator must
    // outlive this function.
    auto *english = new QTranslator(&app);
    if (english->load(QStringLiteral(":/i18n/jpegbatch_en.qm")))
        QCoreApplication::installTranslator(english);
    else
        delete english;
}

} // namespace app
