#pragma once

class TDatabase;

// Fills a database with consistent synthetic data, Scale times a small base
// amount. Rows already present are kept; new keys continue after them.
void FillDemoData(TDatabase &db, int scale);
