#pragma once
// What the sale screen and its parts are given by the composition root; all outlive them.

class Clock;
class LocalPreferences;
class Navigator;
class SaleCatalog;

struct SaleScreenServices {
    Navigator& navigator;
    const Clock& clock;
    LocalPreferences& preferences;
    SaleCatalog& catalog;
};
