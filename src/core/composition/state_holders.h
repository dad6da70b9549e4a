#pragma once

class Registry;
class Clock;

// Creates the seven state holders with their initial values and registers each right after
// it is made, in this order: store, user, cart, orders, products, loader, functionality;
// then the sale catalog over the products and the customer display's switch.
void registerStateHolders(Registry& registry, const Clock& clock);
