#pragma once

#include "session/Project.h"

#include <QString>

class QWidget;

// The help-menu and tools-menu handlers, shared by every window.
class TProject {
public:
    // The help pages at their start page, or at a topic.
    static void ShowHelpFile(QWidget *parent = nullptr);
    static void ShowHelpTopic(const QString &topic, QWidget *parent = nullptr);
    // "自述文件" / "最新功能": the text in the data folder (copied there from
    // the program when missing), opened with the desktop's program for it.
    static void OpenReadme();
    static void OpenWhatsNew();
    // The file Name ("readme.txt") in the data folder, written from the
    // program's own copy when missing; empty when it cannot be written.
    static QString ShippedTextFile(const QString &name);
    static void OpenWebSite();
    // A new e-mail to the sales address, subject "<title> 购买咨询".
    static void SendEmail();
    static QString EmailUrl();

    // "计事本" and "计算器": the desktop's text editor or calculator.
    static void StartNotepad();
    static void StartCalculator();
    // The first of Candidates found on the PATH; empty when none.
    static QString FindProgram(const QStringList &candidates);
    // The calculator to start: a common one on the PATH, else the first
    // desktop entry of the category Calculator in Folders (the desktop's
    // application folders when empty). Program first, then its arguments;
    // empty when there is none.
    static QStringList CalculatorCommand(const QStringList &folders = {});

    // Runs a tool link: an address in the default browser, otherwise the
    // program with its arguments, never through a shell.
    static void RunLink(const RLink &link);
};
