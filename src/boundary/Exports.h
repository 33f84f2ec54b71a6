#pragma once

// The library's exported functions (C linkage, the platform's C calling convention).
//
// The host calls DBSync once after loading, then Ex_F_RFluxoCaixaFrigorifico as often as the
// user asks for the report, and LibExit once before unloading. Each returns 0 on success; on a
// failure it returns a non-zero code and FluxoLastError() gives the message (UTF-8) until the
// next call of an export. Failures never escape as exceptions. A failure that escapes one of
// the library's windows during a call made before DBSync or after LibExit is shown as the
// error window shows it and is the call's failure too. The library's windows need the host's
// QApplication: called without one, or outside its thread, DBSync and the report refuse with a
// message instead of the toolkit's abort.

class QSqlDatabase;

// The library is built with hidden symbols: these five are all it exports.
#define FLUXO_EXPORT __attribute__((visibility("default")))

extern "C" {

// Attaches to the host's open database (hand-off rows, language). 1st and 3rd unused.
FLUXO_EXPORT int DBSync(void* unused1, QSqlDatabase* handle, void* unused3);
// Creates and shows a report window; modal when the flag is not 0.
FLUXO_EXPORT int Ex_F_RFluxoCaixaFrigorifico(void* unused1, unsigned char modal);
// Frees the library's long-lived objects.
FLUXO_EXPORT int LibExit(void);
// The message of the last failed export call, "" after a successful one.
FLUXO_EXPORT const char* FluxoLastError(void);

// The host's part of a lost connection. The host opened the connection it hands to DBSync, so it
// is the host that opens it again: when a statement of the library finds that connection lost
// (the network, a server restart), the next statement first calls `reconnect` (on the host's
// GUI thread, inside a call of an export). The host opens its connection again with the same
// address and login, prepares the session as it did before DBSync (the company, the hand-off
// rows) and returns the handle, the same or another; the library binds to it as DBSync does and
// takes over the hand-off rows. On failure it returns null and sets *why to its reason (UTF-8,
// the host's, valid until its next call); the statement then fails with the connection-lost
// error. Registered until LibExit; null removes it. Without one, a lost connection stays lost.
typedef QSqlDatabase* (*FluxoReconnectFn)(void* context, const char** why);
FLUXO_EXPORT int FluxoSetReconnect(FluxoReconnectFn reconnect, void* context);

typedef int (*DBSyncFn)(void*, QSqlDatabase*, void*);
typedef int (*ExFRFluxoCaixaFrigorificoFn)(void*, unsigned char);
typedef int (*LibExitFn)(void);
typedef const char* (*FluxoLastErrorFn)(void);
typedef int (*FluxoSetReconnectFn)(FluxoReconnectFn, void*);
}
