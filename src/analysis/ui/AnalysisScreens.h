#pragma once

class Tmall;

// The reports that read across documents and payables install their
// openers into the facade, each family from its own file.
void RegisterAnalysisScreens(Tmall &mall);
void RegisterBuyReportScreens(Tmall &mall); // arrival reports, average purchase prices
void RegisterBuySumScreens(Tmall &mall);    // the purchase summary ("ArriveSum")
void RegisterSupplierScoreScreens(Tmall &mall); // the scorecard ("SupplierScore") and its supplier editor page
