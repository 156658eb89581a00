#pragma once

class QCoreApplication;

// Qt's own texts (standard buttons, the file, font, colour and print
// dialogs, the edit boxes' context menus) in Chinese like the rest of the
// program: Qt's Chinese catalogue from Qt's translations folder, and the
// program's own Chinese for the few texts that catalogue lacks (the file
// dialog's "Folder"). Without the catalogue Qt's texts stay English; that is
// no error. True when the catalogue loaded.
bool InstallQtTranslations(QCoreApplication &app);

// Dates Qt writes from the system's settings (the file dialog's "修改日期")
// in the Chinese form whatever the system's language is: to run before the
// application object exists.
void UseChineseDates();
// After the application object exists (Qt has read the system's
// settings): the environment and the C library's locale as they were.
void RestoreLocaleAfterStart();
