#pragma once

class QWidget;
class Tmall;

// The composition root of the program: installs the document editors and
// screens of every family into the facade; run once at start-up before the
// main window is created. Each family registers from a function of its own
// (an opener registered from a static object would be dropped by the
// linker).
void RegisterMallScreens(Tmall &mall);

// After a successful login: an operator with right 10000 whose company has
// no name yet is asked for the company's data.
void AfterLogin(QWidget *mainWindow);
