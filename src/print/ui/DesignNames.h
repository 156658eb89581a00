#pragma once

#include "print/engine/ReportBand.h"

class TReportTemplate;

// The caption of a band kind in the designer.
QString BandKindCaption(TReportBand::Kind kind);
// Base + the smallest number not yet used by a band or object of the template
// ("Memo1", "Memo2", ...): names identify objects in the file and the designer.
QString UniqueDesignName(const TReportTemplate &report, const QString &base);
