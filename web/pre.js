// Runs before the game's main: the command line from the page's address, and the
// settings store's folder on IndexedDB (IDBFS), read back before main starts.
//   ?autoplay=parking:0   the autopilot plays the level (its JSON line goes to the console and #autoplay)
//   ?play=drift:3, ?fps=30, ?no-ads, ...: any option of the game's command line, by name
var Module = typeof Module !== 'undefined' ? Module : {};
Module.arguments = Module.arguments || (function () {
  var args = [];
  var query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  query.forEach(function (value, key) {
    if (key === 'memory') return;  // the page's own (below), not the game's command line
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  // The autopilot plays in a window of the headless run's own shape, pressing the
  // same buttons; the game otherwise fills the page (the canvas follows its size).
  if (query.has('autoplay') && !query.has('window')) args.push('--window', '1280x720');
  return args;
})();
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The store lives in $XDG_DATA_HOME/blinker: a folder kept in IndexedDB.
  ENV.XDG_DATA_HOME = '/save';
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('blinker-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('blinker: the saved progress could not be read: ' + err);
    removeRunDependency('blinker-save');
  });
});

// The store's folder: kept in IndexedDB when it lies in the mounted one.
Module.blinkerKeepsFolder = function (path) {
  try {
    return FS.lookupPath(path).node.mount.type === IDBFS ? 1 : 0;
  } catch (e) {
    return 0;
  }
};
// After each write of the store: the folder copied to IndexedDB. One FS.syncfs at
// a time; a save asked for while one runs follows it, and so sees every write.
Module.blinkerStoreSync = { busy: false, again: false, saves: 0 };
Module.blinkerSaveStore = function () {
  var state = Module.blinkerStoreSync;
  if (state.busy) {
    state.again = true;
    return;
  }
  state.busy = true;
  FS.syncfs(false, function (err) {
    if (err) console.error('blinker: the progress could not be kept in the browser: ' + err);
    else state.saves++;
    state.busy = false;
    if (state.again) {
      state.again = false;
      Module.blinkerSaveStore();
    }
  });
};

// The device's memory in MB as the browser tells it (Chromium rounds it and
// stops at 8 GB), or ?memory=MB: the game draws less on a small device.
Module.blinkerDeviceMemoryMB = function () {
  var asked = new URLSearchParams(typeof location !== 'undefined' ? location.search : '').get('memory');
  if (asked && +asked > 0) return Math.round(+asked);
  return typeof navigator !== 'undefined' && navigator.deviceMemory ? Math.round(navigator.deviceMemory * 1024) : 0;
};
