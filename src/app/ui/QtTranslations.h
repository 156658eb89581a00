#pragma once

class QCoreApplication;

// Qt's own texts (standard buttons, the file, font, colour and print
// dialogs, the edit boxes' context menus) in Chinese like the rest of the
// program: Qt's Chinese catalogue from Qt's translations folder. Without
// the catalogue they stay English; that is no error. True when loaded.
bool InstallQtTranslations(QCoreApplication &app);
