// Runs before the game: its command line from the page's address (?level-file=Bench20&stats
// becomes --level-file Bench20 --stats), and the data folder /data on IndexedDB, loaded before
// main starts. Module.ragdollSync copies /data back after saves (web/SyncedVfs.cpp).
(function () {
  // The threaded game's Web Workers run this file too: the page's set-up is the page's alone.
  if (typeof document === 'undefined') return;
  var args = [];
  var query = new URLSearchParams(location.search);
  query.forEach(function (value, key) {
    if (!/^[a-z][a-z0-9-]*$/.test(key)) return;  // flags only; values are passed as they are
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  Module['arguments'] = args;

  var syncing = false, again = false;
  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('ragdoll: saving to IndexedDB failed: ' + err);
      else if (Module.onSaved) Module.onSaved();
      if (again) { again = false; sync(); }
    });
  }
  Module.ragdollSync = function () { sync(); return 1; };
  Module.ragdollSyncing = function () { return syncing || again; };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('ragdoll-idbfs');
    FS.syncfs(true, function (err) {
      if (err) console.warn('ragdoll: cannot read saved progress from IndexedDB: ' + err);
      removeRunDependency('ragdoll-idbfs');
    });
  });
  // A tab being closed or hidden gets one more copy, in case a save is still on its way.
  function saveBeforeLeaving() { if (typeof FS !== 'undefined' && FS.syncfs) sync(); }
  addEventListener('pagehide', saveBeforeLeaving);
  document.addEventListener('visibilitychange', function () { if (document.hidden) saveBeforeLeaving(); });

  // Haptics (web/Vibration.cpp): browsers refuse vibration before the player's first touch and
  // some have none; both stay silent.
  Module.ragdollVibrations = 0;
  Module.ragdollVibrate = function (pattern) {
    if (typeof navigator.vibrate !== 'function') return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    if (navigator.vibrate(Array.from(pattern))) ++Module.ragdollVibrations;
  };
})();
