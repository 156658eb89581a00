#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// Renders a template file without the screens, for checking templates from
// a script: "render <template.fr3> <out.pdf|out.png> [--data NAME=file.csv ...]".
// Each --data file is a data set under NAME: a UTF-8 CSV whose first line
// holds the field names; a column whose values are all numbers is numeric.
// A data set the template names without a file is empty. A PNG gets one
// picture per page: out.png, out_2.png, ... The files written go to Out,
// what the template keeps without drawing and what the layout could not
// resolve go to Err. Returns 0 done, 1 failed, 2 bad usage.
int RenderTemplateCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
