// The browser side of engine::HttpClient (HttpClientFetch.cpp): one fetch() per request, bounded
// in time like the desktop backend, settled back into the game with pomelix_http_settled.
mergeInto(LibraryManager.library, {
  $PomelixHttp: {
    requests: {},
    settle: function(id, status, bytes) {
      var entry = PomelixHttp.requests[id];
      if (!entry) return;
      delete PomelixHttp.requests[id];
      clearTimeout(entry.connectTimer);
      clearTimeout(entry.totalTimer);
      var ptr = _malloc(bytes.length + 1);
      HEAPU8.set(bytes, ptr);
      HEAPU8[ptr + bytes.length] = 0;
      Module['_pomelix_http_settled'](id, status, ptr, bytes.length);
      _free(ptr);
    },
    fail: function(id, text) {
      PomelixHttp.settle(id, 0, new TextEncoder().encode(text));
    },
  },

  pomelix_http_start__deps: ['$PomelixHttp', 'malloc', 'free'],
  pomelix_http_start: function(id, method, url, body, bodyLength, connectTimeoutMs, totalTimeoutMs) {
    var controller = new AbortController();
    var entry = {controller: controller, received: 0, why: null};
    PomelixHttp.requests[id] = entry;
    var started = Date.now();
    var abortWith = function(text) {
      entry.why = text;
      controller.abort();
    };
    entry.connectTimer = setTimeout(function() {
      abortWith('Connection timed out after ' + (Date.now() - started) + ' milliseconds');
    }, connectTimeoutMs);
    entry.totalTimer = setTimeout(function() {
      abortWith('Operation timed out after ' + (Date.now() - started) + ' milliseconds with ' +
                entry.received + ' bytes received');
    }, totalTimeoutMs);
    // The browser follows redirects itself (up to its own limit); only where they lead is checked.
    var init = {method: UTF8ToString(method), signal: controller.signal, redirect: 'follow',
                credentials: 'omit', cache: 'no-store'};
    if (init.method === 'POST') {
      init.body = HEAPU8.slice(body, body + bodyLength);
      init.headers = {'Content-type': 'application/x-www-form-urlencoded'};
    }
    fetch(UTF8ToString(url), init).then(function(response) {
      clearTimeout(entry.connectTimer);
      // A redirect may only lead to http or https, as on the desktop.
      if (response.url && !/^https?:/i.test(response.url)) {
        throw new Error('Protocol not supported or disabled');
      }
      if (!response.ok) {
        controller.abort();
        PomelixHttp.settle(id, response.status, new Uint8Array(0));
        return;
      }
      var reader = response.body.getReader();
      var chunks = [];
      var pump = function() {
        return reader.read().then(function(step) {
          if (step.done) {
            var all = new Uint8Array(entry.received);
            var at = 0;
            chunks.forEach(function(c) { all.set(c, at); at += c.length; });
            PomelixHttp.settle(id, response.status, all);
            return;
          }
          chunks.push(step.value);
          entry.received += step.value.length;
          return pump();
        });
      };
      return pump();
    }).catch(function(error) {
      if (!PomelixHttp.requests[id]) return;  // cancelled
      PomelixHttp.fail(id, entry.why || ("Couldn't connect to server (" + (error && error.message || error) + ')'));
    });
  },

  pomelix_http_cancel__deps: ['$PomelixHttp'],
  pomelix_http_cancel: function(id) {
    var entry = PomelixHttp.requests[id];
    if (!entry) return;
    delete PomelixHttp.requests[id];
    clearTimeout(entry.connectTimer);
    clearTimeout(entry.totalTimer);
    entry.controller.abort();
  },
});
