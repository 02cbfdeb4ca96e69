// The browser side of KeyValueStore's commits (emcc --js-library): the page's data folder lives
// in memory and is copied to IndexedDB after each committed write (engine/platform/web/PomelixRuntime.js).
mergeInto(LibraryManager.library, {
  pomelix_storage_persist: function() {
    if (Module['pomelixPersist']) Module['pomelixPersist']();
  },
});
