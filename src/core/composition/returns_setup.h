#pragma once

class LiveUpdates;
class Registry;
class ReturnsDownload;

// Registers the store's returns as the till knows them (ReturnsBook) and their read from the
// cloud (ReturnsDownload): the book is read from the local database at once and again after
// each return the ReturnDesk takes (which also reads the cloud's again), each read of the
// cloud and each of this till's returns the queue sends. Needs the local storage with its
// queue, the cloud client, the store holder and the ReturnDesk registered.
void registerReturnsBook(Registry& registry);

// The cloud's returns are read whenever the live updates begin following an account: after
// each download, and once a till started from its database reaches the cloud. Needs the
// returns book above and the live updates registered.
void readReturnsWhenLive(Registry& registry);

// What readReturnsWhenLive() connects: each start of `live` reads the returns whole, and each
// return the live updates bring is kept by `download`.
void followReturns(LiveUpdates& live, ReturnsDownload& download);
