#pragma once
// SQLite's default file layer with one addition for the browser: every sync SQLite asks for (a
// commit) also asks the page to copy the data folder to IndexedDB, so saved progress outlives
// the tab. The copy runs between frames, at most one at a time.

namespace web {

/// Installs the syncing file layer as SQLite's default; call before the first database opens.
bool InstallSyncedVfs();
/// Starts the copy to IndexedDB when a commit asked for one since the last copy; once a frame.
void FlushToIndexedDb();
/// Commits not yet copied to IndexedDB (0 once the last copy began).
int UnsyncedCommits();

}  // namespace web
