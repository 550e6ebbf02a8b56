/*
 * Wraps SQLite's default VFS so that successful file syncs are counted, while the real file work
 * is forwarded to the base layer. InstallSyncedVfs builds the wrapper and makes it the default,
 * Open pairs each wrapper file with a base file, and Sync raises the shared counter.
 * FlushToIndexedDb reads that counter later, outside any SQLite call, and asks the page for a
 * copy.
 */
#include "web/SyncedVfs.h"

#include <emscripten.h>
#include <sqlite3.h>

#include <cstring>

namespace web {

namespace {

sqlite3_vfs* base = nullptr;
sqlite3_vfs synced;
sqlite3_io_methods methods;
// Counts successful xSync calls, so a single commit can add more than one.
int unsynced = 0;

// Our file: the base layer's file follows it in the same block.
struct SyncedFile {
    // Must stay the first member: SQLite holds a sqlite3_file pointer, and As casts it straight
    // back to SyncedFile.
    sqlite3_file head;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

SyncedFile* As(sqlite3_file* f) { return reinterpret_cast<SyncedFile*>(f); }

int Close(sqlite3_file* f) { return As(f)->real()->pMethods->xClose(As(f)->real()); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return As(f)->real()->pMethods->xRead(As(f)->real(), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return As(f)->real()->pMethods->xWrite(As(f)->real(), b, n, o); }
int Truncate(sqlite3_file* f, sqlite3_int64 s) { return As(f)->real()->pMethods->xTruncate(As(f)->real(), s); }
int Sync(sqlite3_file* f, int flags) {
    int rc = As(f)->real()->pMethods->xSync(As(f)->real(), flags);
    if (rc == SQLITE_OK) ++unsynced;
    return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* s) { return As(f)->real()->pMethods->xFileSize(As(f)->real(), s); }
int Lock(sqlite3_file* f, int l) { return As(f)->real()->pMethods->xLock(As(f)->real(), l); }
int Unlock(sqlite3_file* f, int l) { return As(f)->real()->pMethods->xUnlock(As(f)->real(), l); }
int CheckReservedLock(sqlite3_file* f, int* r) { return As(f)->real()->pMethods->xCheckReservedLock(As(f)->real(), r); }
int FileControl(sqlite3_file* f, int op, void* a) { return As(f)->real()->pMethods->xFileControl(As(f)->real(), op, a); }
int SectorSize(sqlite3_file* f) { return As(f)->real()->pMethods->xSectorSize(As(f)->real()); }
int DeviceCharacteristics(sqlite3_file* f) { return As(f)->real()->pMethods->xDeviceCharacteristics(As(f)->real()); }

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    SyncedFile* s = As(f);
    // Clears pMethods, so that a failed open does not leave SQLite a stale table to close through.
    std::memset(&s->head, 0, sizeof s->head);
    int rc = base->xOpen(base, name, s->real(), flags, outFlags);
    // SQLite calls xClose only when pMethods is set: ours only once the base file is open.
    if (s->real()->pMethods) s->head.pMethods = &methods;
    return rc;
}

}  // namespace

bool InstallSyncedVfs() {
    // Wrapping twice would make the lookup below return synced itself, and Open would then call
    // itself without end.
    if (base) return true;
    base = sqlite3_vfs_find(nullptr);
    if (!base) return false;
    synced = *base;
    synced.zName = "synced";
    // SQLite allocates this many bytes per file, so it must cover both parts: a 4-byte head and a
    // 100-byte base file need 104.
    synced.szOsFile = static_cast<int>(sizeof(SyncedFile)) + base->szOsFile;
    synced.xOpen = Open;
    methods = sqlite3_io_methods{};
    // Version 1 ends at xDeviceCharacteristics, so SQLite does not look for the shared-memory or
    // mapping methods, which are left null.
    methods.iVersion = 1;
    methods.xClose = Close;
    methods.xRead = Read;
    methods.xWrite = Write;
    methods.xTruncate = Truncate;
    methods.xSync = Sync;
    methods.xFileSize = FileSize;
    methods.xLock = Lock;
    methods.xUnlock = Unlock;
    methods.xCheckReservedLock = CheckReservedLock;
    methods.xFileControl = FileControl;
    methods.xSectorSize = SectorSize;
    methods.xDeviceCharacteristics = DeviceCharacteristics;
    return sqlite3_vfs_register(&synced, 1) == SQLITE_OK;
}

void FlushToIndexedDb() {
    if (unsynced == 0) return;
    // The page's helper (web/shell/pre.js) runs FS.syncfs, queueing one more if one is running.
    if (EM_ASM_INT({ return Module.ragdollSync ? Module.ragdollSync() : 0; })) unsynced = 0;
}

int UnsyncedCommits() { return unsynced; }

}  // namespace web
