#pragma once

class Tmall;

// The payables documents and statements install their openers into the
// facade, each family from its own file.
void RegisterPayablesScreens(Tmall &mall);
void RegisterInvScreens(Tmall &mall);     // purchase invoices
void RegisterPaymentScreens(Tmall &mall); // payments and the arrival settlement picker
void RegisterShldoutScreens(Tmall &mall); // other payables, the payables statement and ledger
void RegisterFundScreens(Tmall &mall);    // the fund summary and the ageing of what is owed
