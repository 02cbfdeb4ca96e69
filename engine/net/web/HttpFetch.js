// The browser side of engine::HttpClient (HttpClientFetch.cpp): one fetch() per request, kept to
// the request's bounds (connect, total and stall times, body size) as the desktop backend keeps
// them, settled back into the game with pomelix_http_settled.
mergeInto(LibraryManager.library, {
  $PomelixHttp: {
    requests: {},
    // Why a fetch was given up, as HttpClientFetch.cpp numbers them.
    abort: {none: 0, connect: 1, total: 2, stall: 3, tooLarge: 4},
    settle: function(id, status, why, bytes) {
      var entry = PomelixHttp.requests[id];
      if (!entry) return;
      PomelixHttp.forget(id);
      var ptr = _malloc(bytes.length + 1);
      HEAPU8.set(bytes, ptr);
      HEAPU8[ptr + bytes.length] = 0;
      Module['_pomelix_http_settled'](id, status, why, ptr, bytes.length);
      _free(ptr);
    },
    forget: function(id) {
      var entry = PomelixHttp.requests[id];
      delete PomelixHttp.requests[id];
      clearTimeout(entry.connectTimer);
      clearTimeout(entry.totalTimer);
      clearTimeout(entry.stallTimer);
      return entry;
    },
  },

  pomelix_http_start__deps: ['$PomelixHttp', 'malloc', 'free'],
  pomelix_http_start: function(id, method, url, body, bodyLength, connectTimeoutMs, totalTimeoutMs, stallTimeoutMs,
                               maxBodyBytes) {
    var controller = new AbortController();
    var entry = {controller: controller, why: PomelixHttp.abort.none};
    PomelixHttp.requests[id] = entry;
    var giveUp = function(why) {
      entry.why = why;
      controller.abort();
    };
    var watchStall = function() {
      clearTimeout(entry.stallTimer);
      entry.stallTimer = setTimeout(function() { giveUp(PomelixHttp.abort.stall); }, stallTimeoutMs);
    };
    entry.connectTimer = setTimeout(function() { giveUp(PomelixHttp.abort.connect); }, connectTimeoutMs);
    entry.totalTimer = setTimeout(function() { giveUp(PomelixHttp.abort.total); }, totalTimeoutMs);
    // The browser follows redirects itself (up to its own limit); only where they lead is checked.
    var init = {method: UTF8ToString(method), signal: controller.signal, redirect: 'follow',
                credentials: 'omit', cache: 'no-store'};
    if (init.method === 'POST') {
      init.body = HEAPU8.slice(body, body + bodyLength);
      init.headers = {'Content-type': 'application/x-www-form-urlencoded'};
    }
    var failed = function(text) {
      PomelixHttp.settle(id, 0, entry.why, new TextEncoder().encode(text));
    };
    fetch(UTF8ToString(url), init).then(function(response) {
      clearTimeout(entry.connectTimer);
      if (!PomelixHttp.requests[id]) return;  // cancelled
      if (response.url && !/^https?:/i.test(response.url)) {
        controller.abort();
        failed('redirected to a URL that is not http or https');
        return;
      }
      if (!response.ok) {
        controller.abort();
        PomelixHttp.settle(id, response.status, 0, new Uint8Array(0));
        return;
      }
      var reader = response.body.getReader();
      var chunks = [];
      var received = 0;
      watchStall();
      var pump = function() {
        return reader.read().then(function(step) {
          if (!PomelixHttp.requests[id]) return;  // cancelled or given up
          if (step.done) {
            var all = new Uint8Array(received);
            var at = 0;
            chunks.forEach(function(c) { all.set(c, at); at += c.length; });
            PomelixHttp.settle(id, response.status, 0, all);
            return;
          }
          received += step.value.length;
          // Counted as it arrives, after decompression: a large answer is stopped, not stored.
          if (received > maxBodyBytes) {
            giveUp(PomelixHttp.abort.tooLarge);
            failed('');
            return;
          }
          chunks.push(step.value);
          watchStall();
          return pump();
        });
      };
      return pump();
    }).catch(function(error) {
      if (!PomelixHttp.requests[id]) return;  // cancelled
      failed(String(error && error.message || error));
    });
  },

  pomelix_http_cancel__deps: ['$PomelixHttp'],
  pomelix_http_cancel: function(id) {
    if (!PomelixHttp.requests[id]) return;
    PomelixHttp.forget(id).controller.abort();
  },
});
