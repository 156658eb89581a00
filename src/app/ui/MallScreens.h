#pragma once

class Tmall;

// Each screen family installs its openers into the facade from its own file;
// RegisterMallScreens runs them all.
void RegisterOrgScreens(Tmall &mall);      // organisation lists
void RegisterGoodsScreens(Tmall &mall);    // goods and catalogue
void RegisterSupplierScreens(Tmall &mall); // suppliers
void RegisterPlanScreens(Tmall &mall);     // purchase plans
