// The page's side of engine::Platform in the browser (emcc --js-library).
mergeInto(LibraryManager.library, {
  // The run is over: the page (index.html) shows the state and the exit code.
  pomelix_page_run_ended: function(stateJson, exitCode) {
    if (Module['pomelixRunEnded']) Module['pomelixRunEnded'](UTF8ToString(stateJson), exitCode);
  },
});
