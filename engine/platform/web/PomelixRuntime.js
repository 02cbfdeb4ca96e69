// Runs inside the game's module before main (emcc --pre-js): the data folder on IndexedDB,
// loaded before the game starts and written back after every committed store write.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('pomelix-data');
  FS.syncfs(true, function(error) {
    if (error) console.error('pomelix: cannot read the saved data (' + error + '); starting without it');
    removeRunDependency('pomelix-data');
  });
});

// One write-back at a time; a request during one runs another when it ends, so the last
// committed state always reaches IndexedDB. A file the game removes while a write-back runs
// fails that one (the folder changed under it): the next, on the folder as it now is, follows.
Module['pomelixPersist'] = (function() {
  var kMaxFailures = 3;
  var running = false;
  var again = false;
  var failures = 0;
  function run() {
    running = true;
    again = false;
    if (Module['pomelixSaving']) Module['pomelixSaving'](true);
    FS.syncfs(false, function(error) {
      running = false;
      failures = error ? failures + 1 : 0;
      if (error && failures >= kMaxFailures) {
        console.error('pomelix: saving to IndexedDB failed ' + failures + ' times: ' + error);
        failures = 0;
      } else if (error) {
        again = true;
      }
      if (again) {
        run();
      } else if (Module['pomelixSaving']) {
        Module['pomelixSaving'](false);
      }
    });
  }
  return function() {
    if (running) {
      again = true;
    } else {
      run();
    }
  };
})();

// SDL's Web Audio backend hands its AudioContext here (newer emscripten releases have this
// helper; Debian's does not). Browsers start sound only after a gesture: resume at the first one.
var autoResumeAudioContext = function(context) {
  var events = ['touchend', 'pointerup', 'mouseup', 'keydown'];
  function resume() {
    if (context.state === 'running') {
      events.forEach(function(type) { document.removeEventListener(type, resume, true); });
      return;
    }
    context.resume();
  }
  events.forEach(function(type) { document.addEventListener(type, resume, true); });
};

// SDL's Web Audio backend calls its mixing callback through dynCall, which this emscripten only
// ships in builds that keep dynamic-call helpers.
var dynCall = function(signature, pointer, args) {
  return getWasmTableEntry(pointer).apply(null, args || []);
};
