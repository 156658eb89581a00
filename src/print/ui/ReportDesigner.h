#pragma once

class QWidget;
class TRep;

// Opens the template designer modally on the job's current template (loaded
// with TRep::Design before); the designer's save stores the template into
// the report table (TRep::SaveTemplate). Stay-on-top windows are set back to
// normal while it is open and restored afterwards, also on error.
void ShowDesigner(TRep &rep, QWidget *parent = nullptr);
