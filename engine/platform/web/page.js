// The page around the game: its settings from the URL, the 9:16 picture centred in the window,
// the loading bar, and window.pomelix for tests.
'use strict';

(function() {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const loadingText = document.getElementById('loading-text');
  const loadingFill = document.getElementById('loading-fill');
  const statePre = document.getElementById('pomelix-state');

  // URL parameters mirror the runner's flags; a value outside its set is refused on the page.
  const params = new URLSearchParams(location.search);
  const flags = [
    {param: 'autoplay', flag: '--autoplay', pattern: /^1$/, switch: true},
    {param: 'headless', flag: '--headless', pattern: /^1$/, switch: true},
    {param: 'levels', flag: '--levels', pattern: /^[0-9]{1,6}$/},
    {param: 'frames', flag: '--frames', pattern: /^[0-9]{1,9}$/},
    {param: 'seed', flag: '--seed', pattern: /^[0-9]{1,19}$/},
    {param: 'ads', flag: '--ads', pattern: /^(ready|none|skip)$/},
    {param: 'lang', flag: '--language', pattern: /^(English|Chinese)$/},
    {param: 'union', flag: '--union-url', pattern: /^https?:\/\/[^\s]{1,2000}$/},
  ];
  const args = ['--data-dir', '/data', '--assets', '/assets'];
  const refused = [];
  for (const f of flags) {
    if (!params.has(f.param)) continue;
    const value = params.get(f.param);
    if (!f.pattern.test(value)) {
      refused.push(f.param + '=' + value);
    } else if (f.switch) {
      args.push(f.flag);
    } else {
      args.push(f.flag, value);
    }
  }
  const metricsFile = '/tmp/pomelix-metrics.jsonl';
  if (params.get('metrics') === '1') args.push('--metrics', metricsFile);

  // The largest 9:16 rectangle that fits, centred; the rest is the page's plain background.
  function layout() {
    const w = window.innerWidth;
    const h = window.innerHeight;
    let cw = w;
    let ch = Math.round(w * 16 / 9);
    if (ch > h) {
      ch = h;
      cw = Math.round(h * 9 / 16);
    }
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    canvas.style.left = Math.floor((w - cw) / 2) + 'px';
    canvas.style.top = Math.floor((h - ch) / 2) + 'px';
  }
  layout();
  // Registered before the game's own handler, which then reads the new size.
  window.addEventListener('resize', layout);

  // No scrolling, zooming, text selection or menus on the page itself.
  const stop = (e) => e.preventDefault();
  document.addEventListener('touchmove', stop, {passive: false});
  document.addEventListener('gesturestart', stop);
  document.addEventListener('dblclick', stop);
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);

  function fail(text) {
    loading.hidden = false;
    loading.classList.add('failed');
    loadingText.textContent = text;
  }

  // Calls an export that answers JSON text (app/BrowserExports.cpp).
  function callJson(name, text) {
    const fn = Module['_' + name];
    if (text === undefined) return JSON.parse(Module['UTF8ToString'](fn()));
    const bytes = Module['lengthBytesUTF8'](text) + 1;
    const ptr = Module['_malloc'](bytes);
    Module['stringToUTF8'](text, ptr, bytes);
    try {
      return JSON.parse(Module['UTF8ToString'](fn(ptr)));
    } finally {
      Module['_free'](ptr);
    }
  }

  // Screen pixels (origin bottom-left) of a {screen: [w, h]} answer to CSS pixels of the page.
  function toPage(answer, pick) {
    if (!answer) return null;
    const [x, y] = pick(answer);
    const box = canvas.getBoundingClientRect();
    return [box.left + x / answer.screen[0] * box.width, box.top + (1 - y / answer.screen[1]) * box.height];
  }

  const pomelix = {
    started: false,    // main() has run; the game goes on in animation frames
    ended: false,      // a run with levels or frames is over
    exitCode: null,
    log: [],           // the game's log lines, as on stderr
    args: args,
    // The game's state: the same JSON as a STATE line.
    state: () => JSON.parse(pomelix.stateText()),
    stateText: () => Module['UTF8ToString'](Module['_pomelix_state']()),
    // Where a finger presses the active UI object at an object path ("Canvas/ResultView/btnClaim"),
    // in the page's CSS pixels; null when there is none.
    locate: (path) => toPage(callJson('pomelix_locate', path), (answer) => answer.at),
    // Where a finger presses the stand-in ad's close or skip button (which: 'close' or 'skip'),
    // in CSS pixels; null while that button cannot be pressed.
    adButton: (which) => {
      const box = pomelix.state().ad[which];
      if (!box) return null;
      return toPage({screen: [canvas.width, canvas.height]}, () => [box[0] + box[2] / 2, box[1] + box[3] / 2]);
    },
    // Bytes of the game's WebAssembly memory now (it only grows).
    memoryBytes: () => Module['HEAPU8'].buffer.byteLength,
    // The run's measurements (?metrics=1), one JSON object a line.
    metrics: () => { try { return Module['FS'].readFile(metricsFile, {encoding: 'utf8'}); } catch (e) { return ''; } },
    // Resolves once every committed store write has reached IndexedDB.
    saved: () => new Promise((resolve) => {
      if (!pomelix.saving) { resolve(true); return; }
      pomelix.waiters.push(resolve);
    }),
    saving: false,
    waiters: [],
  };
  window.pomelix = pomelix;

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => { pomelix.log.push(text); console.log(text); },
    printErr: (text) => {
      pomelix.log.push(text);
      // Errors of the game ("E ...") are console errors; its other lines are not.
      if (/^E /.test(text)) console.error(text); else console.log(text);
    },
    setStatus: (text) => {
      // emscripten's loader reports "Downloading data... (loaded/total)".
      const m = /\((\d+(\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) loadingFill.style.width = (100 * Number(m[1]) / Number(m[3])).toFixed(1) + '%';
    },
    onRuntimeInitialized: () => {
      loadingFill.style.width = '100%';
    },
    postRun: [() => {
      // main() has returned: the game runs on animation frames from here, unless it stopped
      // before its first frame (a bad setting, missing content), with what it said last.
      if (typeof EXITSTATUS !== 'undefined' && EXITSTATUS !== 0) {
        pomelix.exitCode = EXITSTATUS;
        // Its first line that is not information or a warning says why.
        const why = pomelix.log.find((line) => !/^[IW] /.test(line));
        fail('Pomelix did not start: ' + (why || 'status ' + EXITSTATUS));
        return;
      }
      loading.hidden = true;
      pomelix.started = true;
    }],
    onAbort: (what) => fail('Pomelix stopped: ' + what),
    pomelixRunEnded: (stateJson, exitCode) => {
      pomelix.ended = true;
      pomelix.exitCode = exitCode;
      statePre.textContent = stateJson;
      document.title = 'Pomelix: done';
    },
    pomelixSaving: (busy) => {
      pomelix.saving = busy;
      if (!busy) pomelix.waiters.splice(0).forEach((resolve) => resolve(true));
    },
  };

  if (refused.length) console.warn('pomelix: ignored URL parameters ' + refused.join(', '));

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('pomelix: no offline copy: ' + e));
    });
  }
})();
