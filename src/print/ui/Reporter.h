#pragma once

#include <QList>

class QWidget;
class TMemDataSet;
class TRep;

// Opens the chooser "打印" for a prepared job (right 10002, else the rights
// message and the silent abort); templates can be designed with right 10003.
// The caller keeps and frees the job.
void ShowReporter(TRep &rep, int groupId, QWidget *parent = nullptr);

// Prints a list screen's data sets ("d0", "d1", ...) in a job of its own with
// the company variables. A group without templates first gets the generated
// list of d0 as "默认样式" (headed with Parent's caption): the columns the
// grid showing d0 in Parent's window shows, in its order, that hold a value.
void PrintDataSets(const QList<TMemDataSet *> &dataSets, int groupId, QWidget *parent = nullptr);
