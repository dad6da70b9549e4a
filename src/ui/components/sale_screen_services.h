#pragma once
// What the sale screen and its parts are given by the composition root; all outlive them.

class Clock;
class LocalPreferences;
class Navigator;
class NetworkImageCache;
class ReturnDesk;
class SaleCatalog;

struct SaleScreenServices {
    Navigator& navigator;
    const Clock& clock;
    LocalPreferences& preferences;
    SaleCatalog& catalog;
    // The product pictures of the tiles and the cart's lines.
    NetworkImageCache& pictures;
    // Returns and voids of this till's sales.
    ReturnDesk& returns;
};
