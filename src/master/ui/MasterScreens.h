#pragma once

class Tmall;

// The master data families install their openers into the facade.
void RegisterOrgScreens(Tmall &mall);      // organisation lists
void RegisterGoodsScreens(Tmall &mall);    // goods and catalogue
void RegisterSupplierScreens(Tmall &mall); // suppliers
