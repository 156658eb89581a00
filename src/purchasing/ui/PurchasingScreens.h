#pragma once

class Tmall;

// The purchasing documents, tracking and task screens install their openers
// into the facade, each family from its own file.
void RegisterPurchasingScreens(Tmall &mall);
void RegisterPlanScreens(Tmall &mall); // purchase plans
void RegisterAppScreens(Tmall &mall);  // purchase applications
void RegisterInquiryScreens(Tmall &mall); // supplier inquiries, price management
void RegisterOrderScreens(Tmall &mall);   // purchase orders
void RegisterTrackingScreens(Tmall &mall); // plan, application and order tracking, tasks, buyer assignment
void RegisterQuaScreens(Tmall &mall);      // quality inspections (QuaScreens.h)
void RegisterArrivalScreens(Tmall &mall);  // goods arrivals
